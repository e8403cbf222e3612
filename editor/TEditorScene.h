#pragma once

#include <QGraphicsScene>
#include <map>

class TLayerStack;
class TLayerItem;
class TSelectionFrameItem;

// The layers and the selection frame as graphics items, kept in step with the document:
// stacking order, rectangles, pictures and the frame's place follow its signals. The canvas
// itself is painted by the view under all items.
class TEditorScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit TEditorScene(const TLayerStack& stack, QObject* parent = nullptr);

private:
    void CanvasChanged();
    void LayerInserted(int id);
    void LayerRemoved(int id);
    void LayerChanged(int id);
    void OrderChanged();
    void SelectionChanged();

    const TLayerStack& m_stack;
    std::map<int, TLayerItem*> m_items;
    TSelectionFrameItem* m_frame = nullptr;
};
