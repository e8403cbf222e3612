/*
 * Mirrors a TLayerStack as graphics items: one TLayerItem per layer id, kept in m_items, plus a
 * single selection frame. The stack's signals drive every change: inserts and removals create and
 * delete items, layer changes refresh cached rectangles, order changes reassign z-values, and
 * selection changes move or hide the frame. Items read pictures from the stack when they paint and
 * hold no layer data of their own.
 */
#include "TEditorScene.h"

#include <QGraphicsItem>
#include <QPainter>

#include "TFrameGeometry.h"
#include "TLayerPictures.h"
#include "TLayerStack.h"

// One layer: its picture stretched to its rectangle.
class TLayerItem : public QGraphicsItem {
public:
    // Holds only the id; the rectangle is cached so boundingRect stays cheap, while the picture is
    // read from the stack at each paint.
    TLayerItem(const TLayerStack& stack, int id) : m_stack(stack), m_id(id) { Sync(); }

    void Sync() {
        // prepareGeometryChange must come before the cached rectangle changes, or the scene keeps
        // stale index and repaint areas; a vanished layer yields an empty rectangle.
        prepareGeometryChange();
        const TEditorLayer* layer = m_stack.Layer(m_id);
        m_rect = layer ? layer->Rect : QRectF();
        update();
    }
    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (const TEditorLayer* layer = m_stack.Layer(m_id))
            DrawLayerPicture(*painter, layer->Picture, layer->Rect);
    }

private:
    const TLayerStack& m_stack;
    int m_id;
    QRectF m_rect;
};

// The rubber band around the selected layer with its eight handles.
class TSelectionFrameItem : public QGraphicsItem {
public:
    void SetRect(const QRectF& rect) {
        prepareGeometryChange();
        m_rect = rect;
    }
    QRectF boundingRect() const override {
        // Handles are centred on the edges, so half a handle plus one pixel of outline sticks out
        // of the rectangle; with HandleSide 8 the margin is 5.
        const double m = TFrameGeometry::HandleSide / 2 + 1;
        return m_rect.adjusted(-m, -m, m, m);
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setBrush(Qt::NoBrush);
        // Black dashes over white show on light and dark pictures alike.
        painter->setPen(QPen(Qt::white, 0));
        painter->drawRect(m_rect);
        painter->setPen(QPen(Qt::black, 0, Qt::DashLine));
        painter->drawRect(m_rect);
        painter->setPen(QPen(Qt::black, 0));
        painter->setBrush(Qt::white);
        const double side = TFrameGeometry::HandleSide;
        // The eight handles run contiguously from Left to BottomRight in TFrameHandle.
        for (int h = int(TFrameHandle::Left); h <= int(TFrameHandle::BottomRight); ++h) {
            const QPointF c = TFrameGeometry::HandleCentre(m_rect, TFrameHandle(h));
            painter->drawRect(QRectF(c.x() - side / 2, c.y() - side / 2, side - 1, side - 1));
        }
    }

private:
    QRectF m_rect;
};

TEditorScene::TEditorScene(const TLayerStack& stack, QObject* parent)
    : QGraphicsScene(parent), m_stack(stack), m_frame(new TSelectionFrameItem) {
    // Hidden until a layer is selected; CanvasChanged below sets the scene rectangle for the
    // current canvas.
    m_frame->setVisible(false);
    addItem(m_frame);
    connect(&stack, &TLayerStack::canvasChanged, this, &TEditorScene::CanvasChanged);
    connect(&stack, &TLayerStack::layerInserted, this, &TEditorScene::LayerInserted);
    connect(&stack, &TLayerStack::layerRemoved, this, &TEditorScene::LayerRemoved);
    connect(&stack, &TLayerStack::layerChanged, this, &TEditorScene::LayerChanged);
    connect(&stack, &TLayerStack::orderChanged, this, &TEditorScene::OrderChanged);
    connect(&stack, &TLayerStack::selectionChanged, this, &TEditorScene::SelectionChanged);
    CanvasChanged();
}

void TEditorScene::CanvasChanged() {
    setSceneRect(QRectF(m_stack.Canvas().rect()));
    update();
}

void TEditorScene::LayerInserted(int id) {
    auto* item = new TLayerItem(m_stack, id);
    m_items[id] = item;
    addItem(item);
}

void TEditorScene::LayerRemoved(int id) {
    const auto it = m_items.find(id);
    if (it == m_items.end()) return;
    // Deleting a QGraphicsItem also takes it out of its scene.
    delete it->second;
    m_items.erase(it);
}

void TEditorScene::LayerChanged(int id) {
    const auto it = m_items.find(id);
    if (it != m_items.end()) it->second->Sync();
    // A moved or resized selected layer drags its frame along.
    if (id == m_stack.Selection()) SelectionChanged();
}

void TEditorScene::OrderChanged() {
    const auto& order = m_stack.Order();
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The z-value is the position in the stack's order, so index 0 paints lowest; the frame's
        // pseudo-id maps to the frame item, and ids without an item are skipped.
        QGraphicsItem* item = order[i] == TLayerStack::FrameId ? m_frame : nullptr;
        if (const auto it = m_items.find(order[i]); it != m_items.end()) item = it->second;
        if (item) item->setZValue(double(i));
    }
}

void TEditorScene::SelectionChanged() {
    const TEditorLayer* selected = m_stack.Layer(m_stack.Selection());
    if (selected) m_frame->SetRect(selected->Rect);
    m_frame->setVisible(selected != nullptr);
}
