#pragma once

// The main window. It keeps the handlers of the design, each one call into the controller or
// into one of the window's parts (menu, tray, skins, photo list, watermark panel); the state
// that is not a widget lives in TMainController.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

#include "IMainView.h"
#include "OtherFunc.h"
#include "TMainRegions.h"
#include "TStartUp.h"

class TMainController;
class TMainMenu;
class TPhotoList;
class TPhotoListView;
class TProgressForm;
class TReplaceQuestion;
class TSkinManager;
class TTrayControl;
class TWaterMarkControls;
class TWaterMarkList;
struct TBatchReport;

// How the window is started; the program fills it from its command line, tests as they need.
struct TMainFormOptions {
    QString commandLinePath;  // the first command-line argument, a project to open
    TStartUpHooks startUp = DefaultStartUpHooks();
    bool trayAvailable = false;  // whether the desktop has a notification area
    // Registers the project file type with the desktop; done at every start.
    std::function<bool()> registerProjectFileType = [] { return RegisterProjectFileType(); };
};

class TMainForm : public QMainWindow, public IMainView {
    Q_OBJECT
public:
    explicit TMainForm(TMainFormOptions options, QWidget* parent = nullptr);
    ~TMainForm() override;

    TMainController& Controller() { return *m_controller; }
    TWaterMarkList& WTList();
    TMainMenu& Menu() { return *m_menu; }
    TTrayControl& Tray() { return *m_tray; }
    TSkinManager& SkinManager() { return *m_skins; }
    const TMainRegions& Regions() const { return m_regions; }
    QTimer& TimerDialogs() { return m_timerDialogs; }
    // The one progress window of the run.
    TProgressForm* ProgressForm() const { return m_progressForm; }
    // The watermark panel, the preview and "Применить".
    TWaterMarkControls& WaterMarkControls() { return *m_controls; }
    // The photo list's logic and its view.
    TPhotoList& PhotoList() { return *m_photoList; }
    TPhotoListView* ListBoxFiles() const { return m_listView; }

    // The full path of the placeholder picture beside the executable.
    const QString& LogoPicturePath() const { return m_logoPicturePath; }

    // The project dialogs; tests replace them. Each returns the chosen path, or empty.
    using TPathChooser = std::function<QString()>;
    void SetProjectDialogs(TPathChooser openDialog, TPathChooser saveDialog);

    // Receives a project path handed over by a second start of the program.
    void wmcopydata(const QString& path);
    void OpenProject(const QString& path);
    void SaveProject(const QString& path);

    // Handlers, named after the commands of the design.
    void MainItemOpenProjectClick();
    void MainItemSaveProjectClick();
    void ItemSaveProjectAsClick();
    void MainItemExitClick();
    void D1Click();
    void Q1Click();
    void BtnQRClick();
    void N18Click();
    void MainItemSettingsClick();
    void BtnOpenImageClick();
    void MainItemDeleteImageClick();
    void BtnClearImageListClick();
    void MItemUgolClick();
    void MItemFillClick();
    void MItemCenterClick();
    void MItemRandomFillClick();
    void MItemLinearClick();
    void BtnStartClick();
    void MitemStyleDarkClick();
    void MitemStyleWhiteClick();
    void MainItemHelpClick();
    void MainItemSiteClick();
    void N14Click();
    void MainItemSupportClick();
    void MainItemAboutClick();
    void PopUpItemOpenHideClick();
    void TimerDialogsTimer();
    void LoadMainSettings();
    void SaveMainSettings();
    // The tips window after start-up; its own piece of work builds it, until then nothing
    // is shown.
    void ShowTipsWindow();
    // Minimising with the tray icon visible hides the window instead (posted, so the window
    // system finishes its own minimise first).
    void OnMinimizeProc();
    void SysCommandToTray();

    // IMainView
    void ProjectToPanel(const TProjectData& data) override;
    void PanelToProject(TProjectData& data) const override;
    QStringList PhotoPaths() const override;
    void LoadProjectPhotos(const QStringList& paths, bool showProgress) override;
    void BeginProjectLoading() override;
    void EndProjectLoading() override;
    void ShowWarning(const QString& text) override;
    void ShowSaveProjectHint() override;

signals:
    // The window has been closed; the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void ConnectMenu();
    void ConnectTopBar();
    void BuildPhotoList();
    void BuildWaterMarkControls();
    void SetTabOrder();
    void ShowBatchFailures(const TBatchReport& report);
    void PlaceOnScreen();
    QString ChooseOpenProject();
    QString ChooseSaveProject();
    void OfferUpdate(const QString& message);

    TMainFormOptions m_options;
    QString m_logoPicturePath;
    TMainMenu* m_menu;
    TMainRegions m_regions;
    TSkinManager* m_skins;
    QString m_skinAtStart;  // as the stored settings chose it
    TTrayControl* m_tray;
    std::unique_ptr<TMainController> m_controller;
    TProgressForm* m_progressForm = nullptr;
    // After the controller: the preview scheduling refers to its job and goes first.
    std::unique_ptr<TReplaceQuestion> m_replaceQuestion;
    std::unique_ptr<TWaterMarkControls> m_controls;
    TPhotoList* m_photoList = nullptr;
    TPhotoListView* m_listView = nullptr;
    QTimer m_timerDialogs;
    TPathChooser m_openProjectDialog;
    TPathChooser m_saveProjectDialog;
};

// The one main window while it exists; message boxes take their owner and title from it.
extern TMainForm* MainForm;
