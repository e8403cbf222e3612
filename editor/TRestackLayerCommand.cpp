/*
 * Restacking as an undoable command: redo and undo each hand one of the two whole stack orders to
 * SetOrder, so both directions take the same path.
 */
#include "TRestackLayerCommand.h"

#include "TLayerStack.h"

TRestackLayerCommand::TRestackLayerCommand(TLayerStack& stack, std::vector<int> orderBefore,
                                           std::vector<int> orderAfter)
    : m_stack(stack), m_orderBefore(std::move(orderBefore)), m_orderAfter(std::move(orderAfter)) {
    setText(QStringLiteral("Изменение порядка слоев"));
}

void TRestackLayerCommand::redo() {
    m_stack.SetOrder(m_orderAfter);
}

void TRestackLayerCommand::undo() {
    m_stack.SetOrder(m_orderBefore);
}
