/*
 * Turns one layer a quarter turn clockwise as an undoable command. Redo turns the picture and the
 * rectangle. Undo turns the picture back anticlockwise and restores the rectangle saved by the
 * last redo.
 */
#include "TQuarterTurnCommand.h"

#include "TFrameGeometry.h"
#include "TLayerPictures.h"
#include "TLayerStack.h"

TQuarterTurnCommand::TQuarterTurnCommand(TLayerStack& stack, int layerId)
    : m_stack(stack), m_layerId(layerId) {
    setText(QStringLiteral("Поворот слоя"));
}

void TQuarterTurnCommand::redo() {
    const TEditorLayer* layer = m_stack.Layer(m_layerId);
    // A layer that is no longer in the stack leaves redo with nothing to do, and m_oldRect keeps
    // its earlier value.
    if (!layer) return;
    // Saved on every redo, so undo puts back the exact rectangle instead of deriving it from the
    // turned one.
    m_oldRect = layer->Rect;
    const QImage turned = TLayerPictures::TurnClockwise(layer->Picture);
    m_stack.SetLayerPicture(m_layerId, turned);
    m_stack.SetLayerRect(m_layerId, TFrameGeometry::QuarterTurnRect(m_oldRect));
}

void TQuarterTurnCommand::undo() {
    const TEditorLayer* layer = m_stack.Layer(m_layerId);
    if (!layer) return;
    const QImage back = TLayerPictures::TurnAnticlockwise(layer->Picture);
    m_stack.SetLayerPicture(m_layerId, back);
    m_stack.SetLayerRect(m_layerId, m_oldRect);
}
