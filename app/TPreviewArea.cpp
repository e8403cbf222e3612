/*
 * A scroll area that shows one picture either fitted or at actual size with scroll bars. Fitted
 * means centred and shrunk to the viewport, never enlarged. A checkable 100% button and a notice
 * label float over the top of the viewport. TPreviewCanvas holds the picture and a cached shrunk
 * copy; in actual mode it sizes itself to the larger of the picture and the viewport. The area
 * switches mode from the button or a double click and moves the overlays after each resize or
 * notice change.
 */
#include "TPreviewArea.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

// Paints the picture: fitted and centred, or at its own size inside the scroll area.
class TPreviewCanvas : public QWidget {
public:
    explicit TPreviewCanvas(QWidget* parent) : QWidget(parent) {}

    // fitted may be empty; Fitted rebuilds the copy on first use whenever its size does not match.
    void SetPicture(const QImage& picture, const QImage& fitted) {
        m_picture = picture;
        m_fitted = fitted;
        UpdateGeometry();
        update();
    }
    const QImage& Picture() const { return m_picture; }

    void SetActualSize(bool actual) {
        m_actual = actual;
        UpdateGeometry();
        update();
    }
    bool ActualSize() const { return m_actual; }

    // The picture shrunk to the viewport, made once per picture and size.
    const QImage& Fitted(const QSize& area) {
        const QSize target = FittedSize(area);
        // With no picture the cache is cleared and an empty image is returned.
        if (m_picture.isNull()) return m_fitted = QImage();
        // A picture that already fits is returned as it is, and no scaled copy is made.
        if (target == m_picture.size()) return m_picture;
        if (m_fitted.size() != target)
            m_fitted = m_picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return m_fitted;
    }

    QSize FittedSize(const QSize& area) const {
        const QSize own = m_picture.size();
        // A picture inside the area keeps its own size. A larger one keeps its aspect ratio, so
        // 4000x3000 in 800x800 gives 800x600, and it never drops below 1x1.
        if (own.width() <= area.width() && own.height() <= area.height()) return own;
        return own.scaled(area, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }

    void UpdateGeometry() {
        // As the scroll area's widget, the canvas has the viewport as its parent and the area
        // above that. Before it is placed there, the cast fails and nothing changes.
        auto* area = qobject_cast<QScrollArea*>(parentWidget()->parentWidget());
        if (!area) return;
        // In fitted mode the area stretches the canvas to the viewport. In actual mode the canvas
        // sets its own size, at least the viewport's, so a small picture still sits centred.
        area->setWidgetResizable(!m_actual);
        if (m_actual) resize(m_picture.size().expandedTo(area->viewport()->size()));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (m_picture.isNull()) return;
        QPainter painter(this);
        if (m_actual) {
            // origin centres the picture. Only the exposed part is drawn, read from the picture at
            // the same spot shifted back by origin.
            const QPoint origin((width() - m_picture.width()) / 2,
                                (height() - m_picture.height()) / 2);
            const QRect target = event->rect() & QRect(origin, m_picture.size());
            painter.drawImage(target, m_picture, target.translated(-origin));
            return;
        }
        const QImage& fitted = Fitted(size());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                          fitted);
    }

private:
    QImage m_picture;
    QImage m_fitted;
    bool m_actual = false;
};

TPreviewArea::TPreviewArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ImagePreview"));
    setAccessibleName(QStringLiteral("Предварительный просмотр"));
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(true);
    m_canvas = new TPreviewCanvas(this);
    m_canvas->setObjectName(QStringLiteral("ImagePreviewCanvas"));
    setWidget(m_canvas);

    m_zoom = new QToolButton(this);
    m_zoom->setObjectName(QStringLiteral("BtnPreviewActualSize"));
    m_zoom->setText(QStringLiteral("100%"));
    m_zoom->setCheckable(true);
    m_zoom->setAccessibleName(QStringLiteral("Просмотр в натуральную величину"));
    m_zoom->setToolTip(m_zoom->accessibleName());
    m_zoom->setFocusPolicy(Qt::StrongFocus);
    m_zoom->setAutoRaise(false);
    connect(m_zoom, &QToolButton::toggled, this, &TPreviewArea::SetActualSize);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("LabelPreviewNotice"));
    m_notice->setAccessibleName(QStringLiteral("Предупреждение о снимке"));
    m_notice->setWordWrap(true);
    m_notice->setAutoFillBackground(true);
    m_notice->setMargin(4);
    m_notice->hide();
    PlaceZoomButton();
}

void TPreviewArea::SetNotice(const QString& text) {
    m_notice->setText(text);
    m_notice->setAccessibleDescription(text);
    m_notice->setVisible(!text.isEmpty());
    PlaceZoomButton();
}

QString TPreviewArea::Notice() const {
    return m_notice->isVisible() ? m_notice->text() : QString();
}

void TPreviewArea::SetPicture(const QImage& picture, const QImage& fitted) {
    m_canvas->SetPicture(picture, fitted);
    // Any scaling still needed is done now, not at the next paint, so "presented" means ready
    // for the screen.
    if (!m_canvas->ActualSize()) m_canvas->Fitted(FitSize());
    update();
    emit picturePresented();
}

QSize TPreviewArea::FitSize() const {
    return viewport()->size();
}

QImage TPreviewArea::Picture() const {
    return m_canvas->Picture();
}

bool TPreviewArea::ActualSize() const {
    return m_canvas->ActualSize();
}

void TPreviewArea::SetActualSize(bool actual) {
    if (actual == m_canvas->ActualSize()) return;
    // Blocking the button's signals stops setChecked from calling back into this method through
    // toggled.
    const QSignalBlocker blocker(m_zoom);
    m_zoom->setChecked(actual);
    m_canvas->SetActualSize(actual);
    if (actual) {
        // Start at the middle of the photo, where the fitted view had its centre.
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
        verticalScrollBar()->setValue(verticalScrollBar()->maximum() / 2);
    }
    PlaceZoomButton();
}

QImage TPreviewArea::FittedPicture() const {
    return m_canvas->Fitted(viewport()->size());
}

void TPreviewArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    m_canvas->UpdateGeometry();
    PlaceZoomButton();
    // Listeners get the new size to fit later pictures into; the current one is refitted at its
    // next paint.
    emit fitSizeChanged(FitSize());
}

void TPreviewArea::mouseDoubleClickEvent(QMouseEvent* event) {
    SetActualSize(!ActualSize());
    event->accept();
}

void TPreviewArea::PlaceZoomButton() {
    constexpr int kMargin = 8;
    m_zoom->adjustSize();
    const QRect view = viewport()->geometry();
    m_zoom->move(view.right() - m_zoom->width() - kMargin, view.top() + kMargin);
    m_zoom->raise();
    // The notice runs along the top, left of the button.
    const int width = std::max(0, m_zoom->x() - view.left() - 2 * kMargin);
    m_notice->setFixedWidth(width);
    m_notice->adjustSize();
    m_notice->move(view.left() + kMargin, view.top() + kMargin);
    m_notice->raise();
}
