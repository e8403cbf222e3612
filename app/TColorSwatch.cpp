/*
 * Draws a rounded colour swatch with a highlight ring while it has focus. A mouse release inside
 * it, or Space, Return or Enter, emits mouseUp, and a context-menu request emits contextPopup. The
 * colour is set from outside and repainted only when it changes.
 */
#include "TColorSwatch.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

TColorSwatch::TColorSwatch(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TColorSwatch::SetColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    // The hex name in capitals (#FFFFFF for the default white) gives screen readers the colour.
    setAccessibleDescription(color.name(QColor::HexRgb).toUpper());
    update();
}

QSize TColorSwatch::sizeHint() const {
    return {28, 24};
}

void TColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1.5 keeps the 2-pixel focus pen, which is centred on the edge, inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(m_color);
    painter.drawRoundedRect(box, 5, 5);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 5, 5);
    }
}

void TColorSwatch::mousePressEvent(QMouseEvent* event) {
    // Every button counts, not only the left one the base class knows.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The release is always accepted, but mouseUp fires only if the pointer is still over the
    // swatch, so dragging off cancels.
    if (rect().contains(event->position().toPoint())) emit mouseUp();
}

void TColorSwatch::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            emit mouseUp();
            return;
        default:
            QAbstractButton::keyPressEvent(event);
    }
}

void TColorSwatch::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    emit contextPopup();
}
