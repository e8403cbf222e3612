/*
 * Qt dialogs behind the editor's prompt hooks: each free function answers one hook, and Standard()
 * packs them into a TEditorPrompts, so windows ask through that struct rather than calling a
 * dialog directly.
 */
#include "TEditorPrompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString PngFilter = QStringLiteral("PNG файлы (*.png)");

QString OpenPicture(QWidget* owner) {
    return QFileDialog::getOpenFileName(owner, QString(), QString(), PngFilter);
}

QString SaveFileName(QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(PngFilter);
    // A dialog object rather than the static helper, so that a name typed without an extension
    // gets ".png" added.
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

bool ConfirmDelete(QWidget* owner) {
    return QMessageBox::question(owner, QStringLiteral("Удаление"),
                                 QStringLiteral("Вы хотите удалить выделенный слой?"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QColor> PickColor(QWidget* owner, const QColor& initial) {
    const QColor color = QColorDialog::getColor(initial, owner);
    // QColorDialog returns an invalid colour on cancel, which becomes an empty optional.
    if (!color.isValid()) return std::nullopt;
    return color;
}

void ShowMessage(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox::warning(owner, caption, text);
}

}  // namespace

TEditorPrompts TEditorPrompts::Standard() {
    return {::OpenPicture, ::SaveFileName, ::ConfirmDelete, ::PickColor, ::ShowMessage};
}
