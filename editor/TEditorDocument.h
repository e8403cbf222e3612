#pragma once

#include <QObject>
#include <QPoint>
#include <QUndoStack>

#include "TColor32.h"
#include "TLayerStack.h"
#include "TSetLayerRectCommand.h"

// The edits of the layered editor, free of windows: each goes through the undo stack as one
// command, so that the window, the keyboard and the tests reach the same code.
class TEditorDocument : public QObject {
    Q_OBJECT
public:
    explicit TEditorDocument(QObject* parent = nullptr);

    TLayerStack& Stack() { return m_stack; }
    const TLayerStack& Stack() const { return m_stack; }
    QUndoStack& UndoStack() { return m_undo; }

    // A new canvas; layers, selection and the undo history are forgotten.
    bool CreateNewImage(int width, int height, TColor32 fill);

    // Adds a layer with `picture` at its own size centred on `centre` (canvas coordinates),
    // on top of the stack, and selects it. Returns its id, or NoLayer for a null picture.
    int AddLayer(TLayerKind kind, const QImage& picture, QPoint centre);

    // A new gesture number: rectangle changes with the same number merge into one undo step.
    int NewGesture() { return ++m_gesture; }
    void SetLayerRect(int id, const QRectF& rect, TSetLayerRectCommand::TKind kind, int gesture);
    // Moves the selected layer by `delta`; false with nothing selected.
    bool Nudge(QPointF delta, int gesture);

    // A quarter turn clockwise of the selected layer; false with nothing selected.
    bool QuarterTurn();
    // Restacks the selected layer by the command's tag; false when nothing moves.
    bool Restack(int tag);
    // Deletes the layer with its list entry.
    void DeleteLayer(int id);

private:
    TLayerStack m_stack;
    QUndoStack m_undo;
    int m_gesture = 0;
};
