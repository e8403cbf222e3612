/*
 * An undoable deletion: redo records the stacking order and entry row before taking the layer, so
 * undo can put it back in both places.
 */
#include "TDeleteLayerCommand.h"

#include "TLayerStack.h"

TDeleteLayerCommand::TDeleteLayerCommand(TLayerStack& stack, int layerId)
    : m_stack(stack), m_layerId(layerId) {
    setText(QStringLiteral("Удаление слоя"));
}

void TDeleteLayerCommand::redo() {
    m_orderBefore = m_stack.Order();
    m_entryRow = m_stack.EntryRowOf(m_layerId);
    m_layer = m_stack.TakeLayer(m_layerId);
}

void TDeleteLayerCommand::undo() {
    m_stack.InsertLayer(m_layer, m_entryRow);
    m_stack.SetOrder(m_orderBefore);
    m_stack.SetSelection(m_layerId);
}
