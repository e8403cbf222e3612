/*
 * Holds the layer stack together with its undo history, and turns each editing request into a
 * QUndoCommand pushed onto that history. Pushing runs the command's redo at once, so the stack
 * changes immediately and the view and list follow from its signals. Requests without a target
 * layer, or with no effect, return before pushing, so no empty steps enter the history.
 */
#include "TEditorDocument.h"

#include "TAddLayerCommand.h"
#include "TDeleteLayerCommand.h"
#include "TFrameGeometry.h"
#include "TQuarterTurnCommand.h"
#include "TRestackLayerCommand.h"

TEditorDocument::TEditorDocument(QObject* parent) : QObject(parent) {}

bool TEditorDocument::CreateNewImage(int width, int height, TColor32 fill) {
    // Clearing first keeps undo from reaching layers of the previous canvas.
    m_undo.clear();
    return m_stack.CreateNewImage(width, height, fill);
}

int TEditorDocument::AddLayer(TLayerKind kind, const QImage& picture, QPoint centre) {
    if (picture.isNull()) return TLayerStack::NoLayer;
    TEditorLayer layer;
    layer.Id = m_stack.NewLayerId();
    layer.Kind = kind;
    layer.Picture = picture;
    // The layer's frame has the picture's size and is centred on centre.
    layer.Rect = TFrameGeometry::CentredRect(centre, picture.size());
    layer.EntryText = LayerEntryText(m_stack.NextLayerNumber(), kind);
    const int id = layer.Id;
    m_undo.push(new TAddLayerCommand(m_stack, std::move(layer)));
    return id;
}

void TEditorDocument::SetLayerRect(int id, const QRectF& rect, TSetLayerRectCommand::TKind kind,
                                   int gesture) {
    const TEditorLayer* layer = m_stack.Layer(id);
    // An unknown layer or an unchanged rectangle pushes no command.
    if (!layer || layer->Rect == rect) return;
    m_undo.push(new TSetLayerRectCommand(m_stack, id, layer->Rect, rect, kind, gesture));
}

bool TEditorDocument::Nudge(QPointF delta, int gesture) {
    const TEditorLayer* layer = m_stack.Layer(m_stack.Selection());
    // Returns false with no selected layer, and nothing moves.
    if (!layer) return false;
    SetLayerRect(layer->Id, layer->Rect.translated(delta), TSetLayerRectCommand::TKind::Move,
                 gesture);
    return true;
}

bool TEditorDocument::QuarterTurn() {
    const int id = m_stack.Selection();
    if (!m_stack.Layer(id)) return false;
    m_undo.push(new TQuarterTurnCommand(m_stack, id));
    return true;
}

bool TEditorDocument::Restack(int tag) {
    const int id = m_stack.Selection();
    if (!m_stack.Layer(id)) return false;
    const int from = m_stack.StackIndexOf(id);
    const int to = TLayerStack::RestackPosition(from, int(m_stack.Order().size()), tag);
    // A layer already at its target position pushes nothing and returns false.
    if (to == from) return false;
    m_undo.push(
        new TRestackLayerCommand(m_stack, m_stack.Order(), m_stack.OrderWithLayerAt(id, to)));
    return true;
}

void TEditorDocument::DeleteLayer(int id) {
    // An unknown id pushes no command.
    if (!m_stack.Layer(id)) return;
    m_undo.push(new TDeleteLayerCommand(m_stack, id));
}
