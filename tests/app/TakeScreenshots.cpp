// Saves a picture of every window of the program in both looks, with a few photos loaded:
//   tessary_screenshots <output folder> <photo> [<photo> ...]
// Run under a virtual X server by scripts/screenshots, with a private settings store.

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include "DlgHelpSaveProject.h"
#include "DlgProgress.h"
#include "DlgReplace.h"
#include "DlgSetting.h"
#include "TMainForm.h"
#include "TMainMenu.h"
#include "TPhotoList.h"
#include "TPhotoListModel.h"
#include "TPreviewArea.h"
#include "TProjectFile.h"
#include "TTrayControl.h"
#include "TWaterMarkControls.h"
#include "TWaterMarkPanel.h"

namespace {

// Lets layouts, style sheets and deferred work settle before a picture is taken.
void Settle() {
    // One pass handles only the events already posted when it starts. Events queued while handling
    // them, such as deferred layouts or polishing, wait for a later pass, so several passes run.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

bool Save(QWidget* widget, const QString& folder, const QString& name) {
    Settle();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // grab renders the widget into a pixmap itself, so the picture does not depend on what else is
    // on screen. A failed save only logs a warning and the run goes on.
    const bool saved = widget->grab().save(path);
    if (!saved) qWarning("could not write %s", qPrintable(path));
    return saved;
}

void ShootDialog(QWidget* dialog, const QString& folder, const QString& name) {
    dialog->show();
    Save(dialog, folder, name);
    dialog->hide();
}

void ShootMenu(QMenu* menu, QWidget* form, const QString& folder, const QString& name) {
    // The menu pops up at the form's top-left corner in global coordinates, is grabbed, and is
    // hidden again before the next one opens.
    menu->popup(form->mapToGlobal(QPoint(0, 0)));
    Save(menu, folder, name);
    menu->hide();
}

// Pictures one look: the main window, each visible menu of the menu bar, the tray menu, then the
// progress, replace, settings and save-project hint dialogs. Files are named kind-look.png, and
// menus are named by their objectName.
void ShootLook(TMainForm& form, const QString& folder, const QString& look) {
    Save(&form, folder, QStringLiteral("main-") + look);
    // FindDirectChildrenOnly keeps submenus out, so only the bar's own menus are pictured.
    const QList<QMenu*> menus = form.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    for (QMenu* menu : menus)
        if (menu->menuAction()->isVisible())
            ShootMenu(menu, &form, folder,
                      QStringLiteral("menu-") + menu->objectName() + u'-' + look);
    ShootMenu(form.Tray().TrayIcon1()->contextMenu(), &form, folder,
              QStringLiteral("menu-tray-") + look);

    TProgressForm* progress = form.ProgressForm();
    progress->SetSettingsDlg(&form, true);
    // A maximum of 10 with position 4 shows the progress bar partly filled.
    progress->ProgressBar()->setMaximum(10);
    progress->SetPosition(4);
    ShootDialog(progress, folder, QStringLiteral("progress-") + look);

    // Each dialog is built on the stack with the form as parent, pictured, and destroyed when this
    // function returns. The call for the other look builds fresh ones.
    TFormReplace replace(&form);
    ShootDialog(&replace, folder, QStringLiteral("replace-") + look);
    TFormSettings settings(&form);
    ShootDialog(&settings, folder, QStringLiteral("settings-") + look);
    TFormHelpSaveProject hint(&form);
    ShootDialog(&hint, folder, QStringLiteral("help-save-project-") + look);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tessary"));
    const QStringList args = QApplication::arguments();
    // Only the output folder is required. With no photo arguments the project's list is empty.
    if (args.size() < 2) {
        qWarning("usage: tessary_screenshots <output folder> <photo>...");
        return 2;
    }
    const QString folder = args[1];
    // mkpath also creates any missing parent folders.
    QDir().mkpath(folder);

    TMainFormOptions options;
    // These hooks replace the desktop actions, so during the run no page is opened, no tips are
    // shown and no update check starts. openUrl just returns a value without opening anything.
    options.startUp.openUrl = [](const QString&) { return 42; };
    options.startUp.showTipsAtStart = [] { return false; };
    options.startUp.isUpdateCheckDue = [] { return false; };
    options.registerProjectFileType = [] { return true; };
    // The photos come in the way a user's project brings them.
    TProjectData project;
    // Everything after the output folder, in command-line order.
    project.Images = args.mid(2);
    project.WTTypeUse = 2;
    project.WTText = QStringLiteral("Tessary");
    // All three channels are FF in the 0x00BBGGRR layout, so the text is white.
    project.WTTextColor = 0x00FFFFFF;
    project.WTSize = 3;
    project.WTTextSized = true;
    const QString projectPath = QDir(folder).filePath(QStringLiteral("screenshots.TSRY"));
    // The project is written into the output folder and handed to the form as its command-line
    // path. This way the photos load through the same path as opening a project.
    WriteProjectFile(projectPath, project);
    options.commandLinePath = projectPath;

    TMainForm form(std::move(options));
    form.show();
    // The first photo selected, as after a click on it, with its preview drawn.
    QEventLoop loop;
    // The connection is made before the selection so that a preview finished during the following
    // calls still ends the loop. The 15000 ms single shot bounds the wait when no preview arrives.
    QObject::connect(form.WaterMarkControls().PreviewArea(), &TPreviewArea::picturePresented, &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    form.PhotoList().SelectionModel()->select(form.PhotoList().Model()->index(0, 0),
                                              QItemSelectionModel::ClearAndSelect);
    form.PhotoList().ListBoxFilesMouseUp(true, false);
    loop.exec();
    Settle();
    // Dark first, then light. Each click applies its look before ShootLook grabs anything.
    form.MitemStyleDarkClick();
    ShootLook(form, folder, QStringLiteral("dark"));
    form.MitemStyleWhiteClick();
    ShootLook(form, folder, QStringLiteral("light"));
    // Only the project file written above is removed; the pictures stay in the folder.
    QFile::remove(projectPath);
    return 0;
}
