#pragma once

#include <QUndoCommand>
#include <vector>

#include "TEditorLayer.h"

class TLayerStack;

// Deleting a layer with its list entry. Undo puts both back in their places and selects the
// layer.
class TDeleteLayerCommand : public QUndoCommand {
public:
    TDeleteLayerCommand(TLayerStack& stack, int layerId);

    void redo() override;
    void undo() override;

private:
    TLayerStack& m_stack;
    int m_layerId;
    TEditorLayer m_layer;
    int m_entryRow = 0;
    std::vector<int> m_orderBefore;
};
