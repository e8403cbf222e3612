#include "TMessageBox.h"

#include <QApplication>

#include "OtherFunc.h"
#include "TMainForm.h"

QMessageBox::StandardButton ShowMessageBox(const QString& text, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons) {
    QWidget* active = QApplication::activeModalWidget();
    if (!active) active = QApplication::activeWindow();
    const QWidget* main = MainForm;  // every identity below is a QWidget pointer
    const TWindowRef activeRef{active, active ? active->windowTitle() : QString()};
    const TWindowRef mainRef{main, main ? main->windowTitle() : QString()};
    // Qt has no separate application window: the main window stands in for it.
    const TMessageBoxOwner owner = ChooseMessageBoxOwner(activeRef, mainRef, main);
    auto* parent = static_cast<QWidget*>(const_cast<void*>(owner.owner));
    QMessageBox box(icon, owner.title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
