/*
 * An undoable layer addition: while undone, the command holds the layer, and redo hands it back to
 * the stack.
 */
#include "TAddLayerCommand.h"

#include "TLayerStack.h"

TAddLayerCommand::TAddLayerCommand(TLayerStack& stack, TEditorLayer layer)
    : m_stack(stack), m_layer(std::move(layer)), m_entryRow(int(stack.Entries().size())) {
    setText(m_layer.Kind == TLayerKind::Text ? QStringLiteral("Добавление текста")
                                             : QStringLiteral("Добавление изображения"));
}

void TAddLayerCommand::redo() {
    const int id = m_layer.Id;
    m_stack.InsertLayer(m_layer, m_entryRow);
    // Only a redo after an undo has a saved order, which puts the layer back at its old stacking
    // position.
    if (!m_orderAfter.empty()) m_stack.SetOrder(m_orderAfter);
    m_stack.SetSelection(id);
    m_orderAfter = m_stack.Order();
}

void TAddLayerCommand::undo() {
    m_orderAfter = m_stack.Order();
    m_layer = m_stack.TakeLayer(m_layer.Id);
}
