#pragma once

// Message boxes as the program shows them: owned by the window the user is working in and
// titled with its caption; while the main window is active, titled with the product name.

#include <QMessageBox>
#include <QString>

QMessageBox::StandardButton ShowMessageBox(const QString& text, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);
