#pragma once

#include <QUndoCommand>
#include <vector>

class TLayerStack;

// Moving a layer up or down the stack; the stack order before and after are kept whole, the
// selection frame's place included.
class TRestackLayerCommand : public QUndoCommand {
public:
    TRestackLayerCommand(TLayerStack& stack, std::vector<int> orderBefore,
                         std::vector<int> orderAfter);

    void redo() override;
    void undo() override;

private:
    TLayerStack& m_stack;
    std::vector<int> m_orderBefore;
    std::vector<int> m_orderAfter;
};
