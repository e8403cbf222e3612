#include "TEditorColorSwatch.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

TEditorColorSwatch::TEditorColorSwatch(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TEditorColorSwatch::SetColor(const QColor& color) {
    m_color = color;
    update();
}

void TEditorColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    QColor fill = m_color;
    // A disabled swatch is washed out, like the controls around it.
    if (!isEnabled()) fill = palette().color(QPalette::Disabled, QPalette::Button);
    painter.setBrush(fill);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRoundedRect(box, 4, 4);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TEditorColorSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    event->accept();  // keep the release of any other button for this swatch
}

void TEditorColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (isEnabled() && rect().contains(event->position().toPoint())) emit clicked();
}

void TEditorColorSwatch::contextMenuEvent(QContextMenuEvent* event) {
    // A right click already answers on release; only the keyboard's request is new here.
    if (event->reason() == QContextMenuEvent::Keyboard && isEnabled()) emit clicked();
    event->accept();
}
