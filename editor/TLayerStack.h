#pragma once

#include <QImage>
#include <QObject>
#include <map>
#include <vector>

#include "TColor32.h"
#include "TEditorLayer.h"
#include "TFrameGeometry.h"

// The context menu's restacking commands, by their tags.
enum TRestackTag { RestackFront = 1, RestackBottom = 2, RestackUp = 3, RestackDown = 4 };

// What a mouse press at a point of the canvas meets first, from the top of the stack down:
// the selection frame (a handle or its inside) of the selected layer, another layer, or none.
struct TStackHit {
    int LayerId = 0;
    TFrameHandle Handle = TFrameHandle::None;
};

// The editor's document, free of windows: the canvas, the layers, their stack (which also
// holds the selection frame once it exists), the selection and the layer list's entries, each
// bound to its own layer. Commands change it through the edits below; the view follows its
// signals.
class TLayerStack : public QObject {
    Q_OBJECT
public:
    static constexpr int NoLayer = 0;
    // Stands for the selection frame in the stack.
    static constexpr int FrameId = -1;

    explicit TLayerStack(QObject* parent = nullptr);

    // Forgets the selection, the frame and every layer, then makes a canvas of the given size
    // filled with `fill`. False (and an empty canvas) when memory for it runs out.
    bool CreateNewImage(int width, int height, TColor32 fill);
    // Premultiplied ARGB.
    const QImage& Canvas() const { return m_canvas; }

    // Layer ids from the bottom (position 0) up; FrameId marks the frame.
    const std::vector<int>& Order() const { return m_order; }
    int StackIndexOf(int id) const;
    bool HasFrame() const { return StackIndexOf(FrameId) >= 0; }
    const TEditorLayer* Layer(int id) const;
    int LayerCount() const { return int(m_layers.size()); }

    // Layer id of each list row, in the order the layers were added.
    const std::vector<int>& Entries() const { return m_entries; }
    int EntryRowOf(int id) const;
    int LayerAtEntry(int row) const;

    int Selection() const { return m_selection; }
    // Selecting a layer puts the frame on top of the stack (creating it the first time);
    // selecting the selected layer again changes nothing.
    void SetSelection(int id);

    // The number the next added layer's entry carries: the stack's size once it is added,
    // minus one, the frame included.
    int NextLayerNumber() const { return int(m_order.size()); }
    int NewLayerId() { return m_nextId++; }

    // Puts the layer on top of the stack and its entry at `entryRow` of the list.
    void InsertLayer(TEditorLayer layer, int entryRow);
    // Removes the layer (deselecting it first) and its entry and hands it back.
    TEditorLayer TakeLayer(int id);
    // Restores a stack order; ids no longer present are skipped, present ones missing from
    // `order` stay on top.
    void SetOrder(const std::vector<int>& order);
    void SetLayerRect(int id, const QRectF& rect);
    void SetLayerPicture(int id, const QImage& picture);

    // Where the restacking command of `tag` puts the layer at `position` of a stack of
    // `count` entries, clamped to the stack.
    static int RestackPosition(int position, int count, int tag);
    // The stack order after moving `id` to `position`.
    std::vector<int> OrderWithLayerAt(int id, int position) const;

    // Layers are hit inside their rectangles (right and bottom edges excluded).
    TStackHit HitTest(QPointF point, double handleSide) const;

    // The canvas with every layer drawn over it, bottom up, as the view shows them; straight
    // (not premultiplied) ARGB.
    QImage RenderMerged() const;

signals:
    void canvasChanged();
    void layerInserted(int id);
    void layerRemoved(int id);
    void layerChanged(int id);
    void orderChanged();
    void entriesChanged();
    void selectionChanged(int id);

private:
    QImage m_canvas;
    std::map<int, TEditorLayer> m_layers;
    std::vector<int> m_order;
    std::vector<int> m_entries;
    int m_selection = NoLayer;
    int m_nextId = 1;
};
