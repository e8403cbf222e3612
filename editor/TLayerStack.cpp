/*
 * Holds the canvas and the editor's layers: m_layers maps ids to layers, m_order gives painting
 * order bottom to top and also carries FrameId for the selection frame, and m_entries gives the
 * layer list's rows. Each mutation updates these together and then emits the matching signals,
 * which the scene and list follow. HitTest and RenderMerged walk m_order in opposite directions.
 */
#include "TLayerStack.h"

#include <QPainter>
#include <algorithm>

#include "TLayerPictures.h"

namespace {

int IndexIn(const std::vector<int>& ids, int id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : int(it - ids.begin());
}

}  // namespace

QString LayerEntryText(int number, TLayerKind kind) {
    return QStringLiteral("Слой ") + QString::number(number) +
           (kind == TLayerKind::Text ? QStringLiteral("[текст]") : QStringLiteral("[изображение]"));
}

TLayerStack::TLayerStack(QObject* parent) : QObject(parent) {}

bool TLayerStack::CreateNewImage(int width, int height, TColor32 fill) {
    SetSelection(NoLayer);
    // A copy, because TakeLayer erases from m_entries while the loop runs.
    const std::vector<int> ids = m_entries;
    for (int id : ids) TakeLayer(id);
    m_order.clear();  // the frame goes with the layers
    emit orderChanged();
    m_canvas = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    // The canvas is premultiplied, so the fill colour must be too; a zero or unallocatable size
    // leaves a null canvas and a false return, with the layers already gone.
    if (!m_canvas.isNull()) m_canvas.fill(qPremultiply(QRgb(fill)));
    emit canvasChanged();
    return !m_canvas.isNull();
}

int TLayerStack::StackIndexOf(int id) const {
    return IndexIn(m_order, id);
}

const TEditorLayer* TLayerStack::Layer(int id) const {
    const auto it = m_layers.find(id);
    return it == m_layers.end() ? nullptr : &it->second;
}

int TLayerStack::EntryRowOf(int id) const {
    return IndexIn(m_entries, id);
}

int TLayerStack::LayerAtEntry(int row) const {
    return row >= 0 && row < int(m_entries.size()) ? m_entries[std::size_t(row)] : NoLayer;
}

void TLayerStack::SetSelection(int id) {
    if (id == m_selection) return;
    // An unknown id changes nothing.
    if (id != NoLayer && !Layer(id)) return;
    m_selection = id;
    if (id != NoLayer) {
        const int frame = StackIndexOf(FrameId);
        if (frame >= 0) m_order.erase(m_order.begin() + frame);
        // Selecting lifts the frame to the top of the order; clearing the selection leaves it in
        // place, and HitTest then skips it.
        m_order.push_back(FrameId);
        emit orderChanged();
    }
    emit selectionChanged(id);
}

void TLayerStack::InsertLayer(TEditorLayer layer, int entryRow) {
    const int id = layer.Id;
    m_layers[id] = std::move(layer);
    m_order.push_back(id);
    entryRow = std::clamp(entryRow, 0, int(m_entries.size()));
    m_entries.insert(m_entries.begin() + entryRow, id);
    emit layerInserted(id);
    emit orderChanged();
    emit entriesChanged();
}

TEditorLayer TLayerStack::TakeLayer(int id) {
    const auto it = m_layers.find(id);
    // An unknown id returns a default layer and emits nothing.
    if (it == m_layers.end()) return {};
    if (m_selection == id) SetSelection(NoLayer);
    TEditorLayer layer = std::move(it->second);
    m_layers.erase(it);
    std::erase(m_order, id);
    std::erase(m_entries, id);
    emit layerRemoved(id);
    emit orderChanged();
    emit entriesChanged();
    return layer;
}

void TLayerStack::SetOrder(const std::vector<int>& order) {
    std::vector<int> next;
    for (int id : order)
        if (StackIndexOf(id) >= 0) next.push_back(id);
    for (int id : m_order)
        if (IndexIn(next, id) < 0) next.push_back(id);
    if (next == m_order) return;
    m_order = std::move(next);
    emit orderChanged();
}

void TLayerStack::SetLayerRect(int id, const QRectF& rect) {
    const auto it = m_layers.find(id);
    // Equal rectangles emit nothing, so repeated drag positions stay quiet.
    if (it == m_layers.end() || it->second.Rect == rect) return;
    it->second.Rect = rect;
    emit layerChanged(id);
}

void TLayerStack::SetLayerPicture(int id, const QImage& picture) {
    const auto it = m_layers.find(id);
    if (it == m_layers.end()) return;
    it->second.Picture = picture;
    emit layerChanged(id);
}

int TLayerStack::RestackPosition(int position, int count, int tag) {
    int target = position;
    switch (tag) {
        case RestackFront:
            // Example with count 4 and position 1: Front gives 2, Up gives 2, Bottom gives 0, and
            // Down from 0 clamps to 0.
            target = count - 2;
            break;  // just below the frame on top
        case RestackBottom:
            target = 0;
            break;
        case RestackUp:
            target = position + 1;
            break;
        case RestackDown:
            target = position - 1;
            break;
        default:
            break;
    }
    return std::clamp(target, 0, std::max(count - 1, 0));
}

std::vector<int> TLayerStack::OrderWithLayerAt(int id, int position) const {
    std::vector<int> order = m_order;
    const int from = IndexIn(order, id);
    if (from < 0) return order;
    // Example: [1, 2, 3, F] with id 1 at position 2 becomes [2, 3, F], then [2, 3, 1, F].
    order.erase(order.begin() + from);
    position = std::clamp(position, 0, int(order.size()));
    order.insert(order.begin() + position, id);
    return order;
}

TStackHit TLayerStack::HitTest(QPointF point, double handleSide) const {
    // Walks down from the top of the order, so the highest layer under the point wins.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        if (*it == FrameId) {
            const TEditorLayer* selected = Layer(m_selection);
            if (!selected) continue;  // an idle frame is deaf to the mouse
            const TFrameHandle handle = TFrameGeometry::HandleAt(selected->Rect, point, handleSide);
            // The handles reach past the layer's rectangle by half a handle, so they are found
            // there too.
            if (handle != TFrameHandle::None) return {m_selection, handle};
            continue;
        }
        // Every id in m_order apart from FrameId names a layer, so this lookup finds one.
        const QRectF& r = Layer(*it)->Rect;
        // Half-open: a point on the right or bottom edge misses the layer.
        if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() &&
            point.y() < r.bottom())
            return {*it, TFrameHandle::None};
    }
    return {};
}

QImage TLayerStack::RenderMerged() const {
    QImage merged = m_canvas.copy();
    if (merged.isNull()) return merged;
    {
        QPainter painter(&merged);
        // FrameId has no layer and draws nothing here.
        for (int id : m_order)
            if (const TEditorLayer* layer = Layer(id))
                DrawLayerPicture(painter, layer->Picture, layer->Rect);
    }
    // The painter's scope has ended; the result is turned into straight, non-premultiplied ARGB.
    merged.convertTo(QImage::Format_ARGB32);
    return merged;
}
