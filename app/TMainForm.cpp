/*
 * Builds the main window and wires its menu, top bar, photo list and watermark controls to
 * handlers that pass the work to the controller, the photo list or the controls. The constructor
 * makes the menu and regions. FormCreate then creates the controller (and so the job), builds the
 * list and controls on that job, adds the progress window, opens a project named on the command
 * line and restores the stored look. A one-second timer then runs the start-up dialogs. As the
 * controller's IMainView, the window copies panel values to and from project data, and it loads a
 * project's photos by waiting in a local event loop until the list's adder is idle.
 */
#include "TMainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCommandLinkButton>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "DlgAbout.h"
#include "DlgAboutLinks.h"
#include "DlgAnswers.h"
#include "DlgHelpSaveProject.h"
#include "DlgProgress.h"
#include "DlgQR.h"
#include "DlgReplace.h"
#include "DlgSetting.h"
#include "DlgUpdate.h"
#include "KelvoConsts.h"
#include "OtherFunc.h"
#include "RunInsideEditor.h"
#include "TBatchFailures.h"
#include "TInstallLayout.h"
#include "TJobSetup.h"
#include "TMainController.h"
#include "TMainMenu.h"
#include "TMessageBox.h"
#include "TOpenImageDialog.h"
#include "TPathText.h"
#include "TPhotoAdder.h"
#include "TPhotoList.h"
#include "TPhotoListView.h"
#include "TPreviewArea.h"
#include "TProjectData.h"
#include "TProjectPanel.h"
#include "TSettingsValues.h"
#include "TSkinManager.h"
#include "TTrayControl.h"
#include "TWaterMarkControls.h"
#include "TWaterMarkList.h"
#include "TWaterMarkPanel.h"
#include "Updates.h"

// Set by the constructor and cleared by the destructor only while it still points at that window.
TMainForm* MainForm = nullptr;

namespace {

// The client area of the design, below the menu bar.
constexpr QSize kClientSize(979, 734);

const QString kProjectFilter = QStringLiteral("Файлы проектов (*.TSRY *.tsry)");
const QString kAllFilesFilter = QStringLiteral("Все файлы (*)");

// The widgets of `part` (itself included) that take the focus by Tab, in the window's current
// focus order, so that a part keeps its own order when it is moved as a whole.
QList<QWidget*> TabStops(QWidget* window, QWidget* part) {
    QList<QWidget*> stops;
    // The part itself counts first when it takes Tab focus; the walk then goes round the focus
    // chain back to the window and keeps the part's descendants in chain order.
    if (part->focusPolicy() & Qt::TabFocus) stops << part;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (part->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) stops << w;
    return stops;
}

}  // namespace

TMainForm::TMainForm(TMainFormOptions options, QWidget* parent)
    : QMainWindow(parent),
      m_options(std::move(options)),
      m_menu(new TMainMenu(this)),
      m_regions(TMainRegions::Build(this, *m_menu)),
      m_skins(new TSkinManager(this)),
      m_tray(new TTrayControl(this)) {
    // Set before FormCreate, so anything reached through MainForm during construction finds this
    // window.
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tessary"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tessary.svg")));
    m_skins->setObjectName(QStringLiteral("sSkinManager1"));
    m_skins->SetSkinName(SkinNames::Dark);  // the design's look until the stored one is known
    // The default choosers are real file dialogs; SetProjectDialogs can replace them.
    m_openProjectDialog = [this] { return ChooseOpenProject(); };
    m_saveProjectDialog = [this] { return ChooseSaveProject(); };
    ConnectMenu();
    ConnectTopBar();
    FormCreate();
    PlaceOnScreen();
}

TMainForm::~TMainForm() {
    if (MainForm == this) MainForm = nullptr;
}

TWaterMarkList& TMainForm::WTList() {
    return m_controller->WTList();
}

// The creation sequence; its order matters: the job and the progress window exist before a
// project named on the command line is opened, and the stored look comes last.
void TMainForm::FormCreate() {
    m_timerDialogs.setObjectName(QStringLiteral("TimerDialogs"));
    // Single-shot, one second: FormCreate starts it once as its last step.
    m_timerDialogs.setSingleShot(true);
    m_timerDialogs.setInterval(1000);
    connect(&m_timerDialogs, &QTimer::timeout, this, &TMainForm::TimerDialogsTimer);

    m_logoPicturePath = QDir(PathToQString(tplatform::ProgramDataFolder()))
                            .filePath(QStringLiteral("Resourse/logotext.png"));
    const QString dataFolder = GetUserDataFolder();
    // The controller owns the job, so it must exist before the list and the controls, which both
    // take WTList() from it.
    m_controller = std::make_unique<TMainController>(*this, dataFolder);
    // mkpath creates any missing parent folders as well.
    if (!QFileInfo::exists(dataFolder)) QDir().mkpath(dataFolder);
    BuildPhotoList();
    BuildWaterMarkControls();
    SetTabOrder();

    // An optional hook that is skipped when the options leave it empty.
    if (m_options.registerProjectFileType) m_options.registerProjectFileType();
    WriteFirstRunDefaults();

    // Created only after the list and the controls exist, because both are handed this one window
    // below.
    m_progressForm = new TProgressForm(this);
    m_progressForm->SetSettingsDlg(this, false);
    m_controls->Apply().SetBatchProgress(m_progressForm);
    m_photoList->SetProgressForm(m_progressForm);

    if (RegReadBool(SettingNames::SaveBackUp)) m_controller->StartBackUp();
    // The tray is used only when the stored setting asks for it and the system offers a tray.
    m_tray->SetActive(RegReadBool(SettingNames::HideTray), m_options.trayAvailable);
    connect(m_tray->D1(), &QAction::triggered, this, &TMainForm::D1Click);

    const QString& path = m_options.commandLinePath;
    // The path is checked here because the controller would warn about a missing file; a bad
    // command-line path is passed over without a message.
    if (!path.isEmpty() && QFileInfo(path).isFile()) OpenProject(path);
    // Runs after any project is opened, so the stored look is applied last; an empty stored name
    // keeps the dark look set in the constructor.
    LoadMainSettings();
    // Counted from here: a project opened above reads its photos with the event loop running,
    // and the start-up dialogs must not come before the window.
    m_timerDialogs.start();
}

void TMainForm::ConnectMenu() {
    TMainMenu& m = *m_menu;
    connect(m.MainItemOpenProject, &QAction::triggered, this, &TMainForm::MainItemOpenProjectClick);
    connect(m.MainItemSaveProject, &QAction::triggered, this, &TMainForm::MainItemSaveProjectClick);
    connect(m.ItemSaveProjectAs, &QAction::triggered, this, &TMainForm::ItemSaveProjectAsClick);
    connect(m.MainItemExit, &QAction::triggered, this, &TMainForm::MainItemExitClick);
    connect(m.Q1, &QAction::triggered, this, &TMainForm::Q1Click);
    connect(m.N18, &QAction::triggered, this, &TMainForm::N18Click);
    connect(m.MainItemSettings, &QAction::triggered, this, &TMainForm::MainItemSettingsClick);
    connect(m.MitemStyleDark, &QAction::triggered, this, &TMainForm::MitemStyleDarkClick);
    connect(m.MitemStyleWhite, &QAction::triggered, this, &TMainForm::MitemStyleWhiteClick);
    connect(m.MainItemHelp, &QAction::triggered, this, &TMainForm::MainItemHelpClick);
    connect(m.MainItemSite, &QAction::triggered, this, &TMainForm::MainItemSiteClick);
    connect(m.N14, &QAction::triggered, this, &TMainForm::N14Click);
    connect(m.MainItemSupport, &QAction::triggered, this, &TMainForm::MainItemSupportClick);
    connect(m.MainItemAbout, &QAction::triggered, this, &TMainForm::MainItemAboutClick);
}

void TMainForm::BuildPhotoList() {
    // The list works on the controller's job, so list rows and job photos stay in step.
    m_photoList = new TPhotoList(WTList(), this, this);
    m_listView = new TPhotoListView(m_regions.PanelFileList);
    m_regions.ListPlace->addWidget(m_listView);
    m_photoList->AttachView(m_listView);

    const TMainRegions& r = m_regions;
    TMainMenu& m = *m_menu;
    connect(r.BtnOpenImage, &QAbstractButton::clicked, this, &TMainForm::BtnOpenImageClick);
    connect(m.L1, &QAction::triggered, this, &TMainForm::BtnOpenImageClick);
    connect(m.MainItemAddImage, &QAction::triggered, this, &TMainForm::BtnOpenImageClick);
    connect(m.MainItemDeleteImage, &QAction::triggered, this, &TMainForm::MainItemDeleteImageClick);
    connect(r.BtnClearImageList, &QAbstractButton::clicked, this,
            &TMainForm::BtnClearImageListClick);
    connect(m.N6, &QAction::triggered, this, &TMainForm::BtnClearImageListClick);
    connect(m.MainItemClearImageList, &QAction::triggered, this,
            &TMainForm::BtnClearImageListClick);

    // The commands and the status text follow the list.
    connect(m_photoList, &TPhotoList::StatusTextChanged, r.StatusText, &QLabel::setText);
    connect(m_photoList, &TPhotoList::StartCommandEnabled, r.BtnStart, &QWidget::setEnabled);
    // One signal drives both the button and the menu item, so the two are always enabled together.
    connect(m_photoList, &TPhotoList::ClearCommandsEnabled, this, [this](bool enabled) {
        m_regions.BtnClearImageList->setEnabled(enabled);
        m_menu->MainItemClearImageList->setEnabled(enabled);
    });
    connect(m_photoList, &TPhotoList::DeleteCommandEnabled, m.MainItemDeleteImage,
            &QAction::setEnabled);
    connect(m_photoList, &TPhotoList::SaveCommandsEnabled, this, [this](bool enabled) {
        m_menu->MainItemSaveProject->setEnabled(enabled);
        m_menu->ItemSaveProjectAs->setEnabled(enabled);
    });
    // Errors reported by the list appear as critical message boxes.
    connect(m_photoList, &TPhotoList::ErrorReported, this,
            [](const QString& message) { ShowMessageBox(message, QMessageBox::Critical); });
}

void TMainForm::BuildWaterMarkControls() {
    m_controls = std::make_unique<TWaterMarkControls>(WTList(), this);
    m_regions.SettingPlace->addWidget(m_controls->Panel());
    m_regions.PreviewPlace->addWidget(m_controls->PreviewArea());
    m_controls->SetLogoPicturePath(m_logoPicturePath);
    // The controls read the selected row only when they need it, through a copy of the list
    // pointer.
    m_controls->SetSelectionSource([list = m_photoList] { return list->SelectedRow(); });
    m_controls->Panel()->SetPictureChooser([this] { return TOpenImageDialog::ChooseFiles(this); });
    connect(m_photoList, &TPhotoList::PreviewRequested, m_controls.get(),
            &TWaterMarkControls::StartRender);
    connect(m_photoList, &TPhotoList::PlaceholderRequested, m_controls.get(),
            &TWaterMarkControls::ShowPlaceholder);

    TMainMenu& m = *m_menu;
    // Entry i handles placement page i and matches the index its handler passes to
    // SelectPlacement, from MItemUgolClick at 0 to MItemLinearClick at 4.
    const std::array handlers{&TMainForm::MItemUgolClick, &TMainForm::MItemFillClick,
                              &TMainForm::MItemCenterClick, &TMainForm::MItemRandomFillClick,
                              &TMainForm::MItemLinearClick};
    for (int i = 0; i < TJobTables::PlacementPages; ++i)
        connect(m.PlacementItem(i), &QAction::triggered, this, handlers[i]);
    // Keeps the menu's check mark on the placement the panel shows; an index with no menu item is
    // ignored.
    connect(m_controls->Panel(), &TWaterMarkPanel::placementChecked, this, [this](int index) {
        if (QAction* item = m_menu->PlacementItem(index)) item->setChecked(true);
    });
    connect(m_regions.BtnStart, &QAbstractButton::clicked, this, &TMainForm::BtnStartClick);

    TApplyCommand& apply = m_controls->Apply();
    // The form owns the overwrite question and only lends it to the apply command.
    m_replaceQuestion = std::make_unique<TReplaceQuestion>(this);
    apply.SetOverwriteQuestion(m_replaceQuestion.get());
    // Prepare sets the bar's range and calls SetSettingsDlg with true, where FormCreate passed
    // false.
    apply.SetProgressWindow({[this](int maximum) {
                                 m_progressForm->ProgressBar()->setMaximum(maximum);
                                 m_progressForm->SetSettingsDlg(this, true);
                             },
                             [this] { m_progressForm->show(); },
                             [this] { m_progressForm->hide(); }});
    // Failures are reported only after the batch's scope has restored the window.
    connect(&apply, &TApplyCommand::batchFinished, this, &TMainForm::ShowBatchFailures);
}

// The keyboard walks the window as the eye reads it: the list and its buttons, the bar, the
// preview and "Применить", then the panel.
void TMainForm::SetTabOrder() {
    TMainMenu& m = *m_menu;
    QList<QWidget*> order{m_listView,        m_regions.BtnOpenImage, m_regions.BtnClearImageList,
                          m.BtnQR,           m.BtnSettings,          m.BtnWEB,
                          m.BtnSaveProjectAs};
    // The preview and the panel each add their own stops in their current order, so one chain runs
    // through the seven head widgets, the preview, BtnStart and then the panel.
    order << TabStops(this, m_controls->PreviewArea()) << m_regions.BtnStart
          << TabStops(this, m_controls->Panel());
    // Links each pair of neighbours, so setTabOrder is called once for each widget after the
    // first.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TMainForm::ConnectTopBar() {
    TMainMenu& m = *m_menu;
    connect(m.BtnQR, &QToolButton::clicked, this, &TMainForm::BtnQRClick);
    connect(m.BtnSettings, &QToolButton::clicked, this, &TMainForm::MainItemSettingsClick);
    connect(m.BtnWEB, &QToolButton::clicked, this, &TMainForm::MainItemSiteClick);
    // The bar's save button is the save command, not save-as.
    connect(m.BtnSaveProjectAs, &QToolButton::clicked, this, &TMainForm::MainItemSaveProjectClick);
}

void TMainForm::PlaceOnScreen() {
    const int menuHeight = menuBar()->sizeHint().height();
    // The minimum is the client size less the menu height, while the start size adds it. With a
    // 24-pixel menu bar, for example, the window starts at 979×758 and may shrink to 979×710.
    setMinimumSize(kClientSize.width(), kClientSize.height() - menuHeight);
    resize(kClientSize.width(), kClientSize.height() + menuHeight);
    // The window is centred on the primary screen's free area; without a screen it stays where it
    // is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TMainForm::SetProjectDialogs(TPathChooser openDialog, TPathChooser saveDialog) {
    m_openProjectDialog = std::move(openDialog);
    m_saveProjectDialog = std::move(saveDialog);
}

// ---------------------------------------------------------------------------------------------
// Single instance

void TMainForm::wmcopydata(const QString& path) {
    // An empty path, or one that is not a file, from a second instance is dropped without a
    // message.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    // A plain message with the path first; the window's visibility stays as it is.
    QMessageBox box(QMessageBox::NoIcon, KelvoConsts::ProductName, path, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("CopyDataMessage"));
    // exec blocks until OK is pressed, so the project opens only after the user has seen its path.
    box.exec();
    OpenProject(path);
}

// ---------------------------------------------------------------------------------------------
// Projects

void TMainForm::OpenProject(const QString& path) {
    // The result is not used; the controller shows its own warning for a path that is not a file.
    m_controller->OpenProject(path);
}

void TMainForm::SaveProject(const QString& path) {
    m_controller->SaveProject(path);
}

void TMainForm::MainItemOpenProjectClick() {
    // An unset chooser or a cancelled dialog gives an empty path, and nothing happens.
    const QString path = m_openProjectDialog ? m_openProjectDialog() : QString();
    if (!path.isEmpty()) OpenProject(path);
}

void TMainForm::MainItemSaveProjectClick() {
    // Once a project has been opened or saved, saving goes straight to it; before that it falls
    // back to save-as.
    if (!m_controller->OpenedProject().isEmpty()) {
        SaveProject(m_controller->OpenedProject());
        return;
    }
    ItemSaveProjectAsClick();
}

void TMainForm::ItemSaveProjectAsClick() {
    const QString path = m_saveProjectDialog ? m_saveProjectDialog() : QString();
    if (!path.isEmpty()) SaveProject(path);
}

QString TMainForm::ChooseOpenProject() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenProjectDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only an existing file can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({kProjectFilter, kAllFilesFilter});
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // value(0) gives an empty string when nothing was selected, and the caller treats that as a
    // cancel.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString TMainForm::ChooseSaveProject() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveProjectDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kProjectFilter});
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Added when the typed name has no suffix of its own.
    dialog.setDefaultSuffix(QStringLiteral("TSRY"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// ---------------------------------------------------------------------------------------------
// Commands built in their own windows

void TMainForm::Q1Click() {
    TFormQR::Execute(this);
}

void TMainForm::BtnQRClick() {
    // The top bar's button and the menu item open the same window.
    Q1Click();
}

void TMainForm::N18Click() {
    RunInsideEditor(this);
}

void TMainForm::MainItemSettingsClick() {
    // Modal: control returns only when the settings window is closed.
    TFormSettings dialog(this);
    dialog.exec();
}

void TMainForm::MainItemAboutClick() {
    TFormAbout::Execute(this);
}

// ---------------------------------------------------------------------------------------------
// Help menu: addresses handed to the desktop

void TMainForm::MainItemHelpClick() {
    // Our help is a set of HTML pages beside the program, read in the browser.
    m_options.startUp.openUrl(HelpFilePath());
}

void TMainForm::MainItemSiteClick() {
    m_options.startUp.openUrl(KelvoConsts::ProductSite());
}

void TMainForm::N14Click() {
    m_options.startUp.openUrl(KelvoConsts::SuggestionForm);
}

void TMainForm::MainItemSupportClick() {
    m_options.startUp.openUrl(KelvoConsts::SupportPage());
}

// ---------------------------------------------------------------------------------------------
// Skins

// ---------------------------------------------------------------------------------------------
// Watermark panel and "Применить"

void TMainForm::MItemUgolClick() {
    // Placement indices run from 0 to 4 in the same order as the menu's handler array.
    m_controls->Panel()->SelectPlacement(0);
}

void TMainForm::MItemFillClick() {
    m_controls->Panel()->SelectPlacement(1);
}

void TMainForm::MItemCenterClick() {
    m_controls->Panel()->SelectPlacement(2);
}

void TMainForm::MItemRandomFillClick() {
    m_controls->Panel()->SelectPlacement(3);
}

void TMainForm::MItemLinearClick() {
    m_controls->Panel()->SelectPlacement(4);
}

void TMainForm::BtnStartClick() {
    m_controls->BtnStartClick();
}

void TMainForm::BtnOpenImageClick() {
    m_photoList->BtnOpenImageClick();
}

void TMainForm::MainItemDeleteImageClick() {
    m_photoList->MainItemDeleteImageClick();
}

void TMainForm::BtnClearImageListClick() {
    m_photoList->BtnClearImageListClick();
}

void TMainForm::ShowBatchFailures(const TBatchReport& report) {
    // An empty message means no photo failed, and then no box appears.
    const QString message = BatchFailureMessage(report);
    if (!message.isEmpty()) ShowMessageBox(message, QMessageBox::Warning);
}

void TMainForm::MitemStyleDarkClick() {
    // The menu item is checked directly, so the mark follows when this runs from LoadMainSettings
    // and not from the menu.
    m_menu->MitemStyleDark->setChecked(true);
    m_skins->SetSkinName(SkinNames::Dark);
}

void TMainForm::MitemStyleWhiteClick() {
    m_menu->MitemStyleWhite->setChecked(true);
    m_skins->SetSkinName(SkinNames::Light);
}

void TMainForm::LoadMainSettings() {
    const QString name = RegReadString(SettingNames::Skin);
    if (name.isEmpty()) return;  // the design's look stays
    // Any stored name other than the dark one selects the light look.
    if (name == SkinNames::Dark)
        MitemStyleDarkClick();
    else
        MitemStyleWhiteClick();
}

void TMainForm::SaveMainSettings() {
    // The skin manager's current name is written back, so the next start finds it in
    // LoadMainSettings.
    RegWriteString(SettingNames::Skin, m_skins->SkinName());
}

// ---------------------------------------------------------------------------------------------
// Start-up step, closing, tray

void TMainForm::TimerDialogsTimer() {
    m_timerDialogs.stop();
    // Hooks left empty in the options get the window's own tips window and update check; hooks
    // that were given are used as they are.
    TStartUpHooks hooks = m_options.startUp;
    if (!hooks.showTips) hooks.showTips = [this] { ShowTipsWindow(); };
    if (!hooks.startUpdateCheck)
        hooks.startUpdateCheck = [this] {
            // The update check calls back with a message, which OfferUpdate turns into the offer.
            StartUpdateCheck(this, [this](const QString& message) { OfferUpdate(message); });
        };
    RunStartUpDialogsStep(hooks);
}

void TMainForm::ShowTipsWindow() {
    TFormUserAnswer::Execute(this);
}

void TMainForm::OfferUpdate(const QString& message) {
    // Passes the same openUrl hook the help commands use.
    ShowUpdateOffer(this, message, m_options.startUp.openUrl);
}

void TMainForm::MainItemExitClick() {
    // Closing the window is the way out: closeEvent stores the look and emits Closed.
    close();
}

void TMainForm::D1Click() {
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    SaveMainSettings();  // the only thing stored on closing
    event->accept();
    // Main connects Closed to quit with a queued connection, and quitting on the last closed
    // window is off, so this signal is what ends the program.
    emit Closed();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only a real minimise with the tray active sends the window to the tray.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray->IsActive())
        OnMinimizeProc();
}

void TMainForm::OnMinimizeProc() {
    // Queued, so the state change finishes before the window moves to the tray.
    QMetaObject::invokeMethod(this, &TMainForm::SysCommandToTray, Qt::QueuedConnection);
}

void TMainForm::SysCommandToTray() {
    // Checked again because the window may have been restored before the queued call ran.
    if (isMinimized()) m_tray->SysCommandToTray();
}

void TMainForm::PopUpItemOpenHideClick() {
    m_tray->PopUpItemOpenHideClick();
}

// ---------------------------------------------------------------------------------------------
// IMainView

void TMainForm::ProjectToPanel(const TProjectData& data) {
    // PanelValuesFromProject starts from the panel's current values, so anything it leaves
    // unchanged stays as the panel had it.
    TPanelValues values = m_controls->Panel()->Values();
    PanelValuesFromProject(data, values);
    m_controls->Panel()->SetValues(values);
}

void TMainForm::PanelToProject(TProjectData& data) const {
    PanelValuesToProject(m_controls->Panel()->Values(), data);
}

QStringList TMainForm::PhotoPaths() const {
    QStringList paths;
    // Paths come from the job's photos in the job's order, which the list follows.
    for (const auto& photo : m_controller->WTList().WaterMarks) paths << photo->ImagePath;
    return paths;
}

void TMainForm::LoadProjectPhotos(const QStringList& paths, bool showProgress) {
    // The photos are read on workers; the project goes on once the last one is in.
    QEventLoop loop;
    // The loop ends only on an AddingFinished that finds the adder idle.
    const auto finished = connect(m_photoList, &TPhotoList::AddingFinished, &loop, [&] {
        if (!m_photoList->Adder()->Busy()) loop.quit();
    });
    m_photoList->LoadProjectPhotos(paths, showProgress);
    // If the photos were already added by the time the call returns, the adder is idle and the
    // loop is skipped; otherwise exec waits.
    if (m_photoList->Adder()->Busy()) loop.exec();
    // Disconnected before the local loop goes out of scope, so no later signal reaches it.
    disconnect(finished);
}

void TMainForm::BeginProjectLoading() {
    // The list is drawn once, at the end, and no command runs while the photos come in.
    setUpdatesEnabled(false);
    // Disabling the window blocks every menu command and button until EndProjectLoading.
    setEnabled(false);
}

void TMainForm::EndProjectLoading() {
    // Undoes BeginProjectLoading in reverse order, so the window paints with its controls already
    // enabled.
    setEnabled(true);
    setUpdatesEnabled(true);
}

void TMainForm::ShowWarning(const QString& text) {
    ShowMessageBox(text, QMessageBox::Warning);
}

void TMainForm::ShowSaveProjectHint() {
    // Modal: saving goes on only after the hint is closed.
    TFormHelpSaveProject hint(this);
    hint.exec();
}
