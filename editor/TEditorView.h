#pragma once

#include <QGraphicsView>
#include <QPixmap>

#include "TFrameGeometry.h"

class TEditorDocument;
class TEditorScene;

// The canvas view: a fixed checkerboard behind the canvas, the layers above it; the mouse
// selects layers and drags the selection frame and its handles (Ctrl resizes about the
// centre), the arrow keys nudge the selected layer (Shift: ten pixels).
class TEditorView : public QGraphicsView {
    Q_OBJECT
public:
    explicit TEditorView(TEditorDocument& document, QWidget* parent = nullptr);

    // The middle of the visible part of the view, in canvas coordinates.
    QPoint VisibleCentre() const;

    // Side and colours of the checkerboard's tiles.
    static constexpr int TileSide = 13;

signals:
    void contextMenuWanted(const QPoint& globalPos);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void DragTo(QPointF scenePos, bool symmetric);
    void UpdateCursor(QPointF scenePos);

    TEditorDocument& m_document;
    TEditorScene* m_scene;
    QPixmap m_tiles;
    // The drag in progress: which part of the frame, of which layer, from where.
    TFrameHandle m_dragHandle = TFrameHandle::None;
    int m_dragLayer = 0;
    QRectF m_dragStartRect;
    QPointF m_dragStartPos;
    int m_gesture = 0;
};
