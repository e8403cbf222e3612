#pragma once

#include <QRectF>
#include <QUndoCommand>

class TLayerStack;

// A quarter turn clockwise of a layer's picture, its rectangle turned about its centre.
class TQuarterTurnCommand : public QUndoCommand {
public:
    TQuarterTurnCommand(TLayerStack& stack, int layerId);

    void redo() override;
    void undo() override;

private:
    TLayerStack& m_stack;
    int m_layerId;
    QRectF m_oldRect;
};
