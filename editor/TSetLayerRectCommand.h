#pragma once

#include <QRectF>
#include <QUndoCommand>

class TLayerStack;

// Moving or resizing a layer. Steps of one gesture (a mouse drag, or an arrow key held down)
// share a gesture number and merge into one undo step.
class TSetLayerRectCommand : public QUndoCommand {
public:
    enum class TKind { Move, Resize };

    TSetLayerRectCommand(TLayerStack& stack, int layerId, const QRectF& oldRect,
                         const QRectF& newRect, TKind kind, int gesture);

    void redo() override;
    void undo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    TLayerStack& m_stack;
    int m_layerId;
    QRectF m_oldRect;
    QRectF m_newRect;
    int m_gesture;
};
