/*
 * Runs the canvas dialog and then, if it was accepted, the editor on a canvas made from its
 * answers.
 */
#include "RunInsideEditor.h"

#include "DlgEditWTInside.h"
#include "DlgWTEditSize.h"
#include "KelvoConsts.h"

void RunInsideEditor(QWidget* owner) {
    TCanvasRequest request;
    {
        TFormWTEditorSize sizeDialog(owner);
        if (sizeDialog.exec() != QDialog::Accepted) return;
        request = sizeDialog.Request();
    }
    TFormEditWTinside editor(owner);
    if (!editor.CreateNewImage(request.Width, request.Height, request.Fill)) {
        editor.Prompts().ShowMessage(
            owner, KelvoConsts::ProductName,
            QStringLiteral("Недостаточно памяти для холста такого размера"));
        return;
    }
    editor.exec();
}
