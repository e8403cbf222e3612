#include "Main.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QSystemTrayIcon>
#include <QTranslator>

#include "TMainForm.h"
#include "TPlatform.h"

namespace {

QString FirstArgument(const QStringList& arguments) {
    return arguments.size() > 1 ? arguments[1] : QString();
}

// Qt's own dialogs (file, folder, colour, message boxes) speak Russian like the program.
void LoadQtTranslation(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

int RunSecondInstance(int argc, char** argv, tplatform::TSingleInstance& instance) {
    // No window and no setting: only the hand-over. A primary that cannot be reached loses
    // the argument without a message.
    QCoreApplication app(argc, argv);
    instance.SendToPrimary(FirstArgument(QCoreApplication::arguments()).toStdU16String());
    return 0;
}

int RunFirstInstance(int argc, char** argv, tplatform::TSingleInstance& instance) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessary"));
    // The window may hide in the notification area: closing a message box then must not end
    // the program. It ends when the main window is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    LoadQtTranslation(app);

    TMainFormOptions options;
    options.commandLinePath = FirstArgument(QApplication::arguments());
    options.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    TMainForm form(std::move(options));
    QObject::connect(&form, &TMainForm::Closed, &app, &QApplication::quit, Qt::QueuedConnection);
    instance.Listen([&form](const std::u16string& argument) {
        form.wmcopydata(QString::fromStdU16String(argument));
    });
    form.show();
    return QApplication::exec();
}

}  // namespace

int Main(int argc, char** argv) {
    tplatform::TSingleInstance instance(kSingleInstanceName);
    if (!instance.TryBecomePrimary()) return RunSecondInstance(argc, argv, instance);
    return RunFirstInstance(argc, argv, instance);
}
