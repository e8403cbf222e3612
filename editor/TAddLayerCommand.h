#pragma once

#include <QUndoCommand>
#include <vector>

#include "TEditorLayer.h"

class TLayerStack;

// Adding a text or picture layer: on top of the stack, its entry at the end of the list, and
// selected. Undo takes it away again; redo brings it back where it was.
class TAddLayerCommand : public QUndoCommand {
public:
    TAddLayerCommand(TLayerStack& stack, TEditorLayer layer);

    void redo() override;
    void undo() override;

private:
    TLayerStack& m_stack;
    TEditorLayer m_layer;
    int m_entryRow = 0;
    std::vector<int> m_orderAfter;
};
