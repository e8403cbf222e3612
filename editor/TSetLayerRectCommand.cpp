/*
 * Moves or resizes a layer undoably. Redo sets the new rectangle and undo sets the old one.
 * Consecutive commands of one layer and gesture merge, so one undo step keeps the first old
 * rectangle and the last new one.
 */
#include "TSetLayerRectCommand.h"

#include "TLayerStack.h"

TSetLayerRectCommand::TSetLayerRectCommand(TLayerStack& stack, int layerId, const QRectF& oldRect,
                                           const QRectF& newRect, TKind kind, int gesture)
    : m_stack(stack),
      m_layerId(layerId),
      m_oldRect(oldRect),
      m_newRect(newRect),
      m_gesture(gesture) {
    setText(kind == TKind::Move ? QStringLiteral("Перемещение слоя")
                                : QStringLiteral("Изменение размера слоя"));
}

void TSetLayerRectCommand::redo() {
    m_stack.SetLayerRect(m_layerId, m_newRect);
}

void TSetLayerRectCommand::undo() {
    m_stack.SetLayerRect(m_layerId, m_oldRect);
}

bool TSetLayerRectCommand::mergeWith(const QUndoCommand* other) {
    // QUndoStack offers for merging only a command whose id() equals this one's, which is 1 here.
    const auto* next = static_cast<const TSetLayerRectCommand*>(other);
    if (next->m_layerId != m_layerId || next->m_gesture != m_gesture) return false;
    // m_oldRect stays the gesture's start. For example, steps (0,0)→(5,0) and (5,0)→(9,0) merge
    // into one step (0,0)→(9,0).
    m_newRect = next->m_newRect;
    // A drag that ends where it began leaves nothing to undo.
    setObsolete(m_newRect == m_oldRect);
    return true;
}
