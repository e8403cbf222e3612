/*
 * Canvas widget over TEditorDocument: paints a fixed checkerboard and the canvas as background
 * while TEditorScene supplies the layers. A left press on a layer records the handle, start
 * rectangle, start point and a fresh gesture number; each mouse move recomputes the rectangle from
 * that start and sends it to the document, so one drag merges into one undo step. Arrow keys nudge
 * through the document, and keyboard context menus open on the selected layer.
 */
#include "TEditorView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "TEditorDocument.h"
#include "TEditorScene.h"
#include "TRounding.h"

namespace {

// Two tiles by two: grey where column and row are both even or both odd, white otherwise.
QPixmap MakeTiles(int side) {
    // With TileSide 13 this is a 26 by 26 pixmap that the brush repeats.
    QPixmap tiles(2 * side, 2 * side);
    tiles.fill(Qt::white);
    QPainter painter(&tiles);
    const QColor grey(176, 176, 176);
    painter.fillRect(0, 0, side, side, grey);
    painter.fillRect(side, side, side, side, grey);
    return tiles;
}

Qt::CursorShape CursorFor(TFrameHandle handle) {
    switch (handle) {
        case TFrameHandle::Move:
            return Qt::SizeAllCursor;
        case TFrameHandle::Left:
        case TFrameHandle::Right:
            return Qt::SizeHorCursor;
        case TFrameHandle::Top:
        case TFrameHandle::Bottom:
            return Qt::SizeVerCursor;
        case TFrameHandle::TopLeft:
        case TFrameHandle::BottomRight:
            return Qt::SizeFDiagCursor;
        case TFrameHandle::TopRight:
        case TFrameHandle::BottomLeft:
            return Qt::SizeBDiagCursor;
        // None, and any other value, gets the plain arrow.
        default:
            return Qt::ArrowCursor;
    }
}

}  // namespace

TEditorView::TEditorView(TEditorDocument& document, QWidget* parent)
    : QGraphicsView(parent),
      m_document(document),
      m_scene(new TEditorScene(document.Stack(), this)),
      m_tiles(MakeTiles(TileSide)) {
    setScene(m_scene);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAccessibleName(QStringLiteral("Холст"));
    setAccessibleDescription(
        QStringLiteral("Стрелки сдвигают выделенный слой на пиксель, с Shift на десять"));
}

QPoint TEditorView::VisibleCentre() const {
    const QRect area = viewport()->rect();
    // Example: an 801 by 600 viewport maps view point (400, 300) into the scene; the result is
    // rounded to whole canvas pixels with RoundHalfEven.
    const QPointF centre = mapToScene(QPoint(area.width() / 2, area.height() / 2));
    return {RoundHalfEven(centre.x()), RoundHalfEven(centre.y())};
}

void TEditorView::drawBackground(QPainter* painter, const QRectF& rect) {
    // The tiles stay fixed to the view's corner whatever is scrolled.
    painter->save();
    // Identity transform: the tiles are painted in viewport pixels, unaffected by scrolling.
    painter->resetTransform();
    painter->setBrushOrigin(0, 0);
    painter->fillRect(viewport()->rect(), QBrush(m_tiles));
    painter->restore();
    const QImage& canvas = m_document.Stack().Canvas();
    // The scene rectangle equals the canvas's pixel rectangle, so the same exposed part serves as
    // both target and source.
    const QRectF part = rect.intersected(QRectF(canvas.rect()));
    if (!part.isEmpty()) painter->drawImage(part, canvas, part);
}

void TEditorView::scrollContentsBy(int dx, int dy) {
    // Scrolling shifts the pixels already shown; the fixed checkerboard must be painted anew.
    QGraphicsView::scrollContentsBy(dx, dy);
    viewport()->update();
}

void TEditorView::mousePressEvent(QMouseEvent* event) {
    TLayerStack& stack = m_document.Stack();
    // Any button selects what is under the pointer, and a press on empty space clears the
    // selection.
    const QPointF pos = mapToScene(event->position().toPoint());
    const TStackHit hit = stack.HitTest(pos, TFrameGeometry::HandleSide);
    stack.SetSelection(hit.LayerId);
    if (event->button() == Qt::LeftButton && hit.LayerId != TLayerStack::NoLayer) {
        // A press on a layer not yet selected moves it at once: no second press needed.
        m_dragHandle = hit.Handle == TFrameHandle::None ? TFrameHandle::Move : hit.Handle;
        m_dragLayer = hit.LayerId;
        m_dragStartRect = stack.Layer(hit.LayerId)->Rect;
        m_dragStartPos = pos;
        // A fresh gesture per press keeps each drag a separate undo step.
        m_gesture = m_document.NewGesture();
    }
    event->accept();
}

void TEditorView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = mapToScene(event->position().toPoint());
    if (m_dragHandle == TFrameHandle::None) {
        UpdateCursor(pos);
        return;
    }
    // Ctrl is read at every move, so it can be pressed or released mid-drag.
    DragTo(pos, event->modifiers().testFlag(Qt::ControlModifier));
}

void TEditorView::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button ends a drag, matching the press that started it.
    if (event->button() == Qt::LeftButton) m_dragHandle = TFrameHandle::None;
    event->accept();
}

void TEditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is handled like a press, so it selects again and starts a
    // new gesture.
    mousePressEvent(event);
}

void TEditorView::DragTo(QPointF scenePos, bool symmetric) {
    // The delta is measured from the press, not the last move, so each move replaces the previous
    // result instead of adding to it.
    QRectF rect =
        TFrameGeometry::DragFrame(m_dragStartRect, m_dragHandle, scenePos - m_dragStartPos);
    if (symmetric) rect = TFrameGeometry::SymmetricResize(m_dragStartRect, rect, m_dragHandle);
    const auto kind = m_dragHandle == TFrameHandle::Move ? TSetLayerRectCommand::TKind::Move
                                                         : TSetLayerRectCommand::TKind::Resize;
    // With the same gesture number the document merges these rectangle changes into one undo step.
    m_document.SetLayerRect(m_dragLayer, rect, kind, m_gesture);
}

void TEditorView::UpdateCursor(QPointF scenePos) {
    const TStackHit hit = m_document.Stack().HitTest(scenePos, TFrameGeometry::HandleSide);
    viewport()->setCursor(CursorFor(hit.Handle));
}

void TEditorView::keyPressEvent(QKeyEvent* event) {
    // Example: Shift+Left gives delta (-10, 0).
    const int step = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    QPointF delta;
    switch (event->key()) {
        case Qt::Key_Left:
            delta = {-double(step), 0};
            break;
        case Qt::Key_Right:
            delta = {double(step), 0};
            break;
        case Qt::Key_Up:
            delta = {0, -double(step)};
            break;
        case Qt::Key_Down:
            delta = {0, double(step)};
            break;
        default:
            QGraphicsView::keyPressEvent(event);
            return;
    }
    // A held key repeats; its steps make one undo step.
    if (!event->isAutoRepeat() || m_gesture == 0) m_gesture = m_document.NewGesture();
    // With nothing selected the key goes to the base view instead.
    if (!m_document.Nudge(delta, m_gesture)) QGraphicsView::keyPressEvent(event);
}

void TEditorView::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    // From the keyboard the menu opens on the selected layer rather than at the view's corner.
    const TLayerStack& stack = m_document.Stack();
    if (event->reason() == QContextMenuEvent::Keyboard)
        if (const TEditorLayer* layer = stack.Layer(stack.Selection()))
            at = viewport()->mapToGlobal(mapFromScene(layer->Rect.center()));
    emit contextMenuWanted(at);
    event->accept();
}
