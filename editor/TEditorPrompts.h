#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The questions and file choices of the editor's windows, each replaceable (tests answer them
// without modal dialogs). Standard() asks through the usual dialogs and message boxes.
struct TEditorPrompts {
    // A picture file to add as a layer; empty when cancelled.
    std::function<QString(QWidget* owner)> OpenPicture;
    // The file to save the picture to; empty when cancelled.
    std::function<QString(QWidget* owner)> SaveFileName;
    // "Вы хотите удалить выделенный слой?"; true for Yes.
    std::function<bool(QWidget* owner)> ConfirmDelete;
    // A colour, starting from `initial`; empty when cancelled.
    std::function<std::optional<QColor>(QWidget* owner, const QColor& initial)> PickColor;
    // A warning or error message with one OK button.
    std::function<void(QWidget* owner, const QString& caption, const QString& text)> ShowMessage;

    static TEditorPrompts Standard();
};
