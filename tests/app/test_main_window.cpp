// The main window: first start, closing, looks, the notification area, projects and a second
// start handing a project over.

#include <sys/stat.h>

#include <QAccessible>
#include <QAction>
#include <QCommandLinkButton>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "DlgProgress.h"
#include "Main.h"
#include "OtherFunc.h"
#include "TBatchFailures.h"
#include "TIniFile.h"
#include "TJobSetup.h"
#include "TMainController.h"
#include "TMainForm.h"
#include "TMainMenu.h"
#include "TPhotoList.h"
#include "TPhotoListView.h"
#include "TPlatform.h"
#include "TPreviewArea.h"
#include "TProjectFile.h"
#include "TSettingsValues.h"
#include "TSkinManager.h"
#include "TTestEnvironment.h"
#include "TTrayControl.h"
#include "TWaterMarkControls.h"
#include "TWaterMarkList.h"
#include "TWaterMarkPanel.h"
#include "TWindowTestSupport.h"
#include "TestFiles.h"

using testing_tessary::ReadAll;
using testing_tessary::WriteAll;

namespace {

// What the start-up step asked the desktop and the windows to do.
struct TStartUpLog {
    // URLs handed to openUrl, in call order.
    QStringList openedUrls;
    int tipsShown = 0;
    int updateChecks = 0;
    int registrations = 0;
    // Each message handed to showSettingsProblem; the settings tests expect exactly one for a bad
    // store.
    QStringList settingsProblems;
};

// Each hook records into the shared log instead of acting. openUrl reports kShellOk, so the
// start-up step sees the open as successful. The lambdas hold copies of the shared_ptr, so the log
// lives as long as the form keeps the options.
TMainFormOptions TestOptions(const std::shared_ptr<TStartUpLog>& log, QString path = {}) {
    TMainFormOptions options;
    options.commandLinePath = std::move(path);
    options.startUp.openUrl = [log](const QString& url) {
        log->openedUrls << url;
        return tplatform::kShellOk;
    };
    options.startUp.showTips = [log] { ++log->tipsShown; };
    options.startUp.showSettingsProblem = [log](const QString& message) {
        log->settingsProblems << message;
    };
    options.startUp.startUpdateCheck = [log] { ++log->updateChecks; };
    options.registerProjectFileType = [log] {
        ++log->registrations;
        return true;
    };
    return options;
}

QString StatusText(const TMainForm& form) {
    return form.Regions().StatusText->text();
}

// The file is read whole on every call, so each call sees the file as it is at that moment.
std::optional<QString> IniValue(const QString& path, QStringView section, QStringView key) {
    return TIniFile::FromBytes(ReadAll(path)).Value(section, key);
}

// Adds photos as the open dialog does and waits until they are listed.
bool AddPhotos(TMainForm& form, const QStringList& paths) {
    // The spy exists before AddPhotos so a signal sent during the call is counted. The count check
    // covers that case; otherwise wait would wait up to 20 s for a second signal.
    QSignalSpy added(&form.PhotoList(), &TPhotoList::AddingFinished);
    form.PhotoList().AddPhotos(paths);
    return added.count() > 0 || added.wait(20000);
}

QStringList JobPaths(TMainForm& form) {
    QStringList paths;
    // The paths in the watermark list's order. The tests compare them with the photos added or the
    // project opened.
    for (const auto& photo : form.WTList().WaterMarks) paths << photo->ImagePath;
    return paths;
}

// Counts how often a widget is shown.
class TShowCounter : public QObject {
public:
    explicit TShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count() const { return m_count; }

protected:
    // Returning false lets every event reach the widget. Only Show events are counted, so show,
    // hide, show counts two.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

}  // namespace

class TMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. Each starts with a fresh
    // TTestEnvironment and a log whose counts are zero.
    void init() {
        m_env = std::make_unique<TTestEnvironment>();
        m_log = std::make_shared<TStartUpLog>();
    }
    void cleanup() { m_env.reset(); }

    void firstStartWritesDefaultsAndOpensWelcomePage();
    void startUpStepOnLaterStarts_data();
    void startUpStepOnLaterStarts();
    void closingStoresOnlyTheSkin();
    void unreadableStoreIsToldAndKept_data();
    void unreadableStoreIsToldAndKept();
    void storedSkinChoosesTheLook_data();
    void storedSkinChoosesTheLook();
    void minimisingHidesInTheTrayOnlyWhereAsked_data();
    void minimisingHidesInTheTrayOnlyWhereAsked();

    void everyControlHasANameAndTheKeyboardReadsInOrder();

    void projectRoundTripThroughTheCommands();
    void emptyListSavesAndOpensEmpty();
    void missingPhotosAreLeftOut();
    void missingProjectChangesNothing();
    void progressShowsFromFivePhotos_data();
    void progressShowsFromFivePhotos();
    void hintComesBeforeTheFirstSaveOnly();
    void backUpResavesOnlyAnExistingProject();
    void commandLineProjectOpensBeforeTheWindowShows();

    void secondStartHandsTheProjectOver_data();
    void secondStartHandsTheProjectOver();

    void batchFailureMessage_data();
    void batchFailureMessage();
    void batchEndsWithAMessageOnlyWhenPhotosFailed_data();
    void batchEndsWithAMessageOnlyWhenPhotosFailed();

private:
    // A form of a program that has run before, so no first-run defaults interfere.
    std::unique_ptr<TMainForm> MakeForm(QString path = {}) {
        // NotFirstRun keeps first-run defaults out. HelpSaveProjHide keeps the save hint from
        // opening a modal box during saves. hintComesBeforeTheFirstSaveOnly turns the hint back on
        // after this call.
        RegWriteBool(SettingNames::NotFirstRun, true);
        RegWriteBool(SettingNames::HelpSaveProjHide, true);
        return std::make_unique<TMainForm>(TestOptions(m_log, std::move(path)));
    }
    QString Folder() const { return m_env->Root(); }
    QString ProjectPath(const QString& name = QStringLiteral("job.TSRY")) const {
        return QDir(Folder()).filePath(name);
    }

    std::unique_ptr<TTestEnvironment> m_env;
    std::shared_ptr<TStartUpLog> m_log;
};

void TMainWindowTest::firstStartWritesDefaultsAndOpensWelcomePage() {
    {
        TMainForm form(TestOptions(m_log));
        const tplatform::TSettingsStore store = ProgramStore();
        // The DWORD values a first start must leave, checked one by one. Skin is checked
        // separately because it must stay unwritten.
        const struct {
            QStringView name;
            std::uint32_t value;
        } defaults[] = {{SettingNames::NotFirstRun, 1}, {SettingNames::NeedNewFormat, 0},
                        {SettingNames::NeedNewSize, 0}, {SettingNames::ShowHelpStart, 1},
                        {SettingNames::HideTray, 0},    {SettingNames::SaveBackUp, 0}};
        for (const auto& d : defaults) {
            const auto read = store.ReadDword(U16(d.name));
            QVERIFY2(read.Ok(), qPrintable(d.name.toString()));
            QCOMPARE(read.value, d.value);
        }
        QVERIFY(!store.ReadText(U16(SettingNames::Skin)).Ok());
        QVERIFY(QFileInfo::exists(GetUserDataFolder()));
        QCOMPARE(m_log->registrations, 1);

        // The commands that need photos or a project start disabled; the editor can be reached.
        TMainMenu& menu = form.Menu();
        // With no photos and no open project, saving and removing photos start disabled.
        for (QAction* item : {menu.MainItemSaveProject, menu.ItemSaveProjectAs,
                              menu.MainItemDeleteImage, menu.MainItemClearImageList})
            QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
        QVERIFY(menu.MenuEditor->menuAction()->isVisible());
        QVERIFY(menu.MItemUgol->isChecked());
        QVERIFY(menu.MitemStyleDark->isChecked());
        QCOMPARE(StatusText(form), QStringLiteral("Добавлено изображений: 0"));

        // The start-up step runs on TimerDialogs' timeout. Waiting for one timeout lets it run
        // once before the log is read.
        QSignalSpy step(&form.TimerDialogs(), &QTimer::timeout);
        QVERIFY(step.wait(5000));
        QCOMPARE(m_log->openedUrls, QStringList{KelvoConsts::WelcomePage()});
        QCOMPARE(m_log->tipsShown, 1);
        QCOMPARE(m_log->updateChecks, 0);  // the first read of "LastUpdate" starts the clock
        // The counter reads 2 after the first start's step.
        QCOMPARE(RegReadInteger(SettingNames::CountRuns), std::optional<int>(2));
    }
    // The second start neither writes the defaults again nor opens the welcome page.
    RegWriteBool(SettingNames::NeedNewFormat, true);
    // A new log for the second start; the first form was destroyed at the closing brace.
    m_log = std::make_shared<TStartUpLog>();
    TMainForm form(TestOptions(m_log));
    QSignalSpy step(&form.TimerDialogs(), &QTimer::timeout);
    QVERIFY(step.wait(5000));
    QVERIFY(m_log->openedUrls.isEmpty());
    QCOMPARE(m_log->registrations, 1);  // at every start
    QVERIFY(RegReadBool(SettingNames::NeedNewFormat));
    // One more start, one more count.
    QCOMPARE(RegReadInteger(SettingNames::CountRuns), std::optional<int>(3));
}

void TMainWindowTest::startUpStepOnLaterStarts_data() {
    QTest::addColumn<bool>("tips");
    QTest::addColumn<int>("daysSinceUpdate");
    QTest::addColumn<bool>("counterAsText");
    QTest::addColumn<bool>("welcome");
    QTest::addColumn<bool>("updateCheck");
    // The extra minute from addSecs(-60) puts the stored date just past a whole number of days.
    // Six days then makes the update check due, while five does not.
    QTest::newRow("tips, update not due") << true << 5 << false << false << false;
    QTest::newRow("no tips, update due") << false << 6 << false << false << true;
    // A counter the program cannot read counts as the first start, every time.
    QTest::newRow("counter of another type") << false << 0 << true << true << false;
}

void TMainWindowTest::startUpStepOnLaterStarts() {
    QFETCH(bool, tips);
    QFETCH(int, daysSinceUpdate);
    QFETCH(bool, counterAsText);
    QFETCH(bool, welcome);
    QFETCH(bool, updateCheck);
    RegWriteBool(SettingNames::NotFirstRun, true);
    RegWriteBool(SettingNames::ShowHelpStart, tips);
    RegWriteDate(SettingNames::LastUpdate,
                 QDateTime::currentDateTime().addDays(-daysSinceUpdate).addSecs(-60));
    const tplatform::TSettingsStore store = ProgramStore();
    // A text value under the counter's name: a value of another type than the counter.
    if (counterAsText)
        store.WriteText(U16(SettingNames::CountRuns), u"7");
    else
        RegWriteInteger(SettingNames::CountRuns, 5);

    TMainForm form(TestOptions(m_log));
    QSignalSpy step(&form.TimerDialogs(), &QTimer::timeout);
    QVERIFY(step.wait(5000));
    QCOMPARE(m_log->openedUrls.size(), welcome ? 1 : 0);
    QCOMPARE(m_log->tipsShown, tips ? 1 : 0);
    QCOMPARE(m_log->updateChecks, updateCheck ? 1 : 0);
    // A text counter is left as "7", while a numeric counter goes from 5 to 6.
    if (counterAsText)
        QCOMPARE(store.ReadText(U16(SettingNames::CountRuns)).value, u"7");
    else
        QCOMPARE(RegReadInteger(SettingNames::CountRuns), std::optional<int>(6));
}

void TMainWindowTest::closingStoresOnlyTheSkin() {
    RegWriteString(SettingNames::Skin, QStringLiteral("Calcium (internal)"));
    TMainForm form(TestOptions(m_log));
    form.MitemStyleDarkClick();  // switching stores nothing yet
    QCOMPARE(RegReadString(SettingNames::Skin), QStringLiteral("Calcium (internal)"));

    // The snapshot is taken after the look switch and before closing, so only what closing writes
    // can differ.
    const QByteArray before = ReadAll(m_env->StoreFile());
    QSignalSpy closed(&form, &TMainForm::Closed);
    // Exit through the menu closes the form, and Closed comes exactly once.
    form.Menu().MainItemExit->trigger();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(RegReadString(SettingNames::Skin), SkinNames::Dark);
    // Every other value is as it was.
    RegWriteString(SettingNames::Skin, QStringLiteral("Calcium (internal)"));
    QCOMPARE(ReadAll(m_env->StoreFile()), before);
}

void TMainWindowTest::unreadableStoreIsToldAndKept_data() {
    QTest::addColumn<QByteArray>("content");  // empty: a FIFO
    QTest::addColumn<bool>("readable");
    // A settings file header naming the program's key; the damaged row adds one bad and one good
    // value after it.
    const QByteArray head =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Kelvo Software\\Tessary]\n";
    QTest::newRow("FIFO") << QByteArray() << false;
    // Arbitrary bytes that do not form a settings file.
    QTest::newRow("not a settings file") << QByteArray("\x8c\x1f\0\xff:\n[]\r\n\xf1") << false;
    // The user's values stay even though the first-run flag cannot be read.
    QTest::newRow("damaged first-run flag")
        << head + "\"NotFirstRun\"=dword:zz\n\"NeedNewFormat\"=dword:00000001\n"
        << true;
}

void TMainWindowTest::unreadableStoreIsToldAndKept() {
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    const QString path = m_env->StoreFile();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // The store is left as a FIFO with mode 0600. Opening it for reading would wait for a writer,
    // so the start-up step finishing within the wait below shows the form went on without reading
    // it.
    if (content.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(path), 0600), 0);
    else
        QVERIFY(WriteAll(path, content));
    {
        TMainForm form(TestOptions(m_log));
        // Switching away and back ends on the starting look, so nothing differs and the unreadable
        // store must not be written.
        form.MitemStyleWhiteClick();
        form.MitemStyleDarkClick();  // back to the look it started with: nothing changed
        QSignalSpy step(&form.TimerDialogs(), &QTimer::timeout);
        QVERIFY(step.wait(5000));
        QCOMPARE(m_log->settingsProblems.size(), 1);
        QVERIFY(m_log->settingsProblems[0].contains(path));
        // Only the damaged file gives a welcome page: its unreadable NotFirstRun counts as a first
        // start. A store that cannot be read at all opens nothing.
        QCOMPARE(m_log->openedUrls.size(), readable ? 1 : 0);
        form.close();
    }
    if (!readable) {
        struct stat info {};
        // lstat does not follow links, so it sees the store path itself. That path must still be a
        // FIFO, or the file must still hold the same bytes.
        QCOMPARE(::lstat(QFile::encodeName(path), &info), 0);
        QCOMPARE(S_ISFIFO(info.st_mode), content.isEmpty());
        if (!content.isEmpty()) QCOMPARE(ReadAll(path), content);
        return;
    }
    // The good value is still read. ShowHelpStart reads false because no first-run default was
    // written into a damaged store. The damaged line itself stays in the file.
    QVERIFY(RegReadBool(SettingNames::NeedNewFormat));
    QVERIFY(!RegReadBool(SettingNames::ShowHelpStart));
    QVERIFY(ReadAll(path).contains("\"NotFirstRun\"=dword:zz\n"));
}

void TMainWindowTest::storedSkinChoosesTheLook_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("dark");
    // Only the exact dark name, or no name, gives dark. The same name in another case and unknown
    // names both give the light look.
    QTest::newRow("none") << QString() << true;
    QTest::newRow("dark") << QStringLiteral("Android OS (internal)") << true;
    QTest::newRow("light") << QStringLiteral("Calcium (internal)") << false;
    QTest::newRow("dark name in other case") << QStringLiteral("android os (internal)") << false;
    QTest::newRow("unknown name") << QStringLiteral("Something") << false;
}

void TMainWindowTest::storedSkinChoosesTheLook() {
    QFETCH(QString, stored);
    QFETCH(bool, dark);
    if (!stored.isEmpty()) RegWriteString(SettingNames::Skin, stored);
    TMainForm form(TestOptions(m_log));
    QCOMPARE(form.Menu().MitemStyleDark->isChecked(), dark);
    QCOMPARE(form.Menu().MitemStyleWhite->isChecked(), !dark);
    QCOMPARE(form.SkinManager().SkinName(), dark ? SkinNames::Dark : SkinNames::Light);
    // The look itself: dark text on a light window or the other way round.
    const QPalette palette = QApplication::palette();
    // A window colour of lightness below 128 with text above it is a dark look; the light look is
    // the other way round.
    QCOMPARE(palette.color(QPalette::Window).lightness() < 128, dark);
    QCOMPARE(palette.color(QPalette::WindowText).lightness() > 128, dark);
}

void TMainWindowTest::minimisingHidesInTheTrayOnlyWhereAsked_data() {
    QTest::addColumn<bool>("hideTray");
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("hides");
    // Hiding needs both the HideTray setting and an available tray; the tray control is active
    // only then.
    QTest::newRow("asked, tray") << true << true << true;
    QTest::newRow("asked, no tray") << true << false << false;
    QTest::newRow("not asked") << false << true << false;
}

void TMainWindowTest::minimisingHidesInTheTrayOnlyWhereAsked() {
    QFETCH(bool, hideTray);
    QFETCH(bool, trayAvailable);
    QFETCH(bool, hides);
    RegWriteBool(SettingNames::NotFirstRun, true);
    RegWriteBool(SettingNames::HideTray, hideTray);
    TMainFormOptions options = TestOptions(m_log);
    options.trayAvailable = trayAvailable;
    TMainForm form(std::move(options));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TTrayControl& tray = form.Tray();
    QCOMPARE(tray.IsActive(), hides);

    // Minimising is done through the window state, as the window manager would do it.
    form.setWindowState(form.windowState() | Qt::WindowMinimized);
    if (!hides) {
        QVERIFY(form.isVisible());
        QVERIFY(form.isMinimized());
        QVERIFY(!tray.HiddenForm());
        return;
    }
    // QTRY_VERIFY, because hiding follows the state change rather than happening inside
    // setWindowState.
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(tray.HiddenForm());
    QCOMPARE(tray.PopUpItemOpenHide()->text(), QStringLiteral("Показать"));
    // The same tray item toggles: "Показать" shows the window and becomes "Скрыть", and triggering
    // it again hides the window.
    tray.PopUpItemOpenHide()->trigger();
    QVERIFY(form.isVisible());
    QVERIFY(!form.isMinimized());  // back as it was before the minimise command
    QCOMPARE(tray.PopUpItemOpenHide()->text(), QStringLiteral("Скрыть"));
    tray.PopUpItemOpenHide()->trigger();
    QVERIFY(!form.isVisible());
    QCOMPARE(tray.PopUpItemOpenHide()->text(), QStringLiteral("Показать"));
}

void TMainWindowTest::everyControlHasANameAndTheKeyboardReadsInOrder() {
    auto form = MakeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QList<QWidget*> chain;  // the controls Tab reaches, in order
    // Walks the focus chain from the form until it returns to the form, keeping only widgets that
    // Tab reaches and that are visible.
    for (QWidget* w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form.get())) chain << w;
    for (QWidget* w : chain) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        QVERIFY(face);
        // The failure message names the object and its class, so a control without a name can be
        // found.
        QVERIFY2(
            !face->text(QAccessible::Name).trimmed().isEmpty(),
            qPrintable(w->objectName() + u' ' + QString::fromLatin1(w->metaObject()->className())));
    }
    // The list first, then its buttons, the bar, "Применить", and the panel last.
    TMainMenu& menu = form->Menu();
    const QList<QWidget*> anchors{form->ListBoxFiles(),
                                  form->Regions().BtnOpenImage,
                                  menu.BtnQR,
                                  menu.BtnSaveProjectAs,
                                  form->Regions().BtnStart,
                                  form->findChild<QWidget*>(QStringLiteral("ComboBoxWTType"))};
    // Each anchor must sit later in the chain than the one before. indexOf gives -1 for a widget
    // not in the chain, and also for a null anchor when findChild finds nothing; -1 is never above
    // last, so either case fails.
    qsizetype last = -1;
    for (QWidget* anchor : anchors) {
        const qsizetype at = chain.indexOf(anchor);
        QVERIFY2(at > last, qPrintable(anchor ? anchor->objectName() : QStringLiteral("null")));
        last = at;
    }
}

void TMainWindowTest::projectRoundTripThroughTheCommands() {
    const QStringList photos = MakePhotos(Folder(), 3);
    auto form = MakeForm();
    int saveDialogs = 0;
    const QString first = ProjectPath(QStringLiteral("first.TSRY"));
    const QString second = ProjectPath(QStringLiteral("second.TSRY"));
    QString chosen = first;
    // The open dialog always answers first. The save dialog counts its calls and answers whatever
    // chosen holds at the time.
    form->SetProjectDialogs([&] { return first; },
                            [&] {
                                ++saveDialogs;
                                return chosen;
                            });
    QVERIFY(AddPhotos(*form, photos));

    // "Сохранить проект" asks for a name only while no project is open.
    form->MainItemSaveProjectClick();
    QCOMPARE(saveDialogs, 1);
    // ImageCount holds the last index: three photos give 2, and keys 0 to 2 hold the paths in
    // order.
    QCOMPARE(IniValue(first, u"IMAGES", u"ImageCount"), std::optional<QString>(u"2"_qs));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(IniValue(first, u"IMAGES", QString::number(i)), std::optional(photos[i]));
    chosen = second;
    form->Menu().ItemSaveProjectAs->trigger();
    QCOMPARE(saveDialogs, 2);
    form->BtnClearImageListClick();  // emptying the list keeps the open project
    // The button saves into the open project, second, without asking: the dialog count stays 2,
    // and second now holds the empty list.
    form->Menu().BtnSaveProjectAs->click();
    QCOMPARE(saveDialogs, 2);
    // An empty list is written as ImageCount -1, that is, zero photos minus one.
    QCOMPARE(IniValue(second, u"IMAGES", u"ImageCount"), std::optional<QString>(u"-1"_qs));
    QCOMPARE(IniValue(first, u"IMAGES", u"ImageCount"), std::optional<QString>(u"2"_qs));

    // Opening replaces the empty list with first's three photos and makes first the open project.
    form->Menu().MainItemOpenProject->trigger();
    QCOMPARE(JobPaths(*form), photos);
    QCOMPARE(form->Controller().OpenedProject(), first);
    QCOMPARE(StatusText(*form), QStringLiteral("Добавлено изображений: 3"));
    QVERIFY(form->Menu().MainItemSaveProject->isEnabled());
    QVERIFY(form->Menu().ItemSaveProjectAs->isEnabled());
    QVERIFY(form->Regions().BtnStart->isEnabled());
    QVERIFY(form->Menu().MainItemClearImageList->isEnabled());
}

void TMainWindowTest::emptyListSavesAndOpensEmpty() {
    auto form = MakeForm();
    const QString path = ProjectPath();
    form->SetProjectDialogs([&] { return path; }, [&] { return path; });
    form->Menu().BtnSaveProjectAs->click();  // enabled even with an empty list
    QCOMPARE(IniValue(path, u"IMAGES", u"ImageCount"), std::optional<QString>(u"-1"_qs));
    // An empty list writes no photo keys at all.
    QVERIFY(!IniValue(path, u"IMAGES", u"0"));

    QVERIFY(AddPhotos(*form, MakePhotos(Folder(), 1)));
    QVERIFY(form->Menu().MainItemSaveProject->isEnabled());
    // The one photo just added is replaced by the empty project's list.
    form->OpenProject(path);
    QCOMPARE(form->WTList().WTCount(), 0);
    QCOMPARE(StatusText(*form), QStringLiteral("Добавлено изображений: 0"));
    QVERIFY(form->Menu().MainItemSaveProject->isEnabled());  // opening only ever enables
}

void TMainWindowTest::missingPhotosAreLeftOut() {
    const QStringList photos = MakePhotos(Folder(), 4);
    TProjectData project;
    project.Images = photos;
    QVERIFY(WriteProjectFile(ProjectPath(), project));
    // The second photo is removed after the project is saved, so the file still names it.
    QFile::remove(photos[1]);
    auto form = MakeForm();
    // Catches any modal box that opens; a count of zero shows the missing photo is skipped without
    // a message.
    TModalAnswer messages;
    form->OpenProject(ProjectPath());
    QCOMPARE(JobPaths(*form), (QStringList{photos[0], photos[2], photos[3]}));
    QCOMPARE(StatusText(*form), QStringLiteral("Добавлено изображений: 3"));
    QCOMPARE(messages.Count(), 0);
}

void TMainWindowTest::missingProjectChangesNothing() {
    const QStringList photos = MakePhotos(Folder(), 2);
    auto form = MakeForm();
    QVERIFY(AddPhotos(*form, photos));
    const QString missing = ProjectPath(QStringLiteral("missing.TSRY"));
    // No save dialog is given, because only opening is exercised here.
    form->SetProjectDialogs([&] { return missing; }, {});
    TModalAnswer messages;
    form->MainItemOpenProjectClick();
    // One message box: the list and the open project are left as they were.
    QCOMPARE(messages.Count(), 1);
    QCOMPARE(messages.Text(), QStringLiteral("Проект не существует..."));
    QCOMPARE(messages.Title(), QStringLiteral("Tessary"));
    QCOMPARE(JobPaths(*form), photos);
    QVERIFY(form->Controller().OpenedProject().isEmpty());
}

void TMainWindowTest::progressShowsFromFivePhotos_data() {
    QTest::addColumn<int>("photos");
    QTest::addColumn<bool>("shown");
    // Four photos open without the progress window, and five show it.
    QTest::newRow("four") << 4 << false;
    QTest::newRow("five") << 5 << true;
}

void TMainWindowTest::progressShowsFromFivePhotos() {
    QFETCH(int, photos);
    QFETCH(bool, shown);
    TProjectData project;
    project.Images = MakePhotos(Folder(), photos);
    QVERIFY(WriteProjectFile(ProjectPath(), project));
    auto form = MakeForm();
    // The counter is installed before opening so that a show during the open is counted.
    TShowCounter shows(form->ProgressForm());
    form->OpenProject(ProjectPath());
    QCOMPARE(shows.Count() > 0, shown);
    // Whether or not the progress window was shown, it is hidden and the form is enabled again
    // when opening ends.
    QVERIFY(!form->ProgressForm()->isVisible());
    QVERIFY(form->isEnabled());
    QCOMPARE(form->WTList().WTCount(), photos);
}

void TMainWindowTest::hintComesBeforeTheFirstSaveOnly() {
    auto form = MakeForm();
    // Turned back on after MakeForm turned it off, so the hint appears on the first save.
    RegWriteBool(SettingNames::HelpSaveProjHide, false);
    const QString path = ProjectPath();
    form->SetProjectDialogs({}, [&] { return path; });
    {
        // Scoped so that this answerer stops before the next saves are counted.
        TModalAnswer hint;
        form->MainItemSaveProjectClick();
        QCOMPARE(hint.Count(), 1);
        QVERIFY(QFileInfo::exists(path));  // saved whatever the user did in the hint
    }
    TModalAnswer none;
    form->MainItemSaveProjectClick();  // the open project's file exists now
    form->ItemSaveProjectAsClick();
    // Neither save shows the hint again, since a project is open and its file exists.
    QCOMPARE(none.Count(), 0);
}

void TMainWindowTest::backUpResavesOnlyAnExistingProject() {
    RegWriteBool(SettingNames::SaveBackUp, true);
    auto form = MakeForm();
    TMainController& controller = form->Controller();
    QVERIFY(controller.TimerBackUp().isActive());
    // The backup timer runs every 300000 ms, that is, five minutes, when SaveBackUp is set.
    QCOMPARE(controller.TimerBackUp().interval(), 300000);

    controller.TimerBackUpTimer();  // nothing open yet
    QVERIFY(QDir(Folder()).entryList({QStringLiteral("*.TSRY")}).isEmpty());

    const QString path = ProjectPath();
    // Saving makes path the open project. The two photos added afterwards reach the file only
    // through the timer's save.
    form->SaveProject(path);
    QVERIFY(AddPhotos(*form, MakePhotos(Folder(), 2)));
    controller.TimerBackUpTimer();
    // Two photos give last index 1.
    QCOMPARE(IniValue(path, u"IMAGES", u"ImageCount"), std::optional<QString>(u"1"_qs));

    QFile::remove(path);
    // A project file that has disappeared is not created again by the backup.
    controller.TimerBackUpTimer();
    QVERIFY(!QFileInfo::exists(path));
}

void TMainWindowTest::commandLineProjectOpensBeforeTheWindowShows() {
    const QStringList photos = MakePhotos(Folder(), 2);
    TProjectData project;
    project.Images = photos;
    QVERIFY(WriteProjectFile(ProjectPath(), project));
    // Created before both forms, so a message from the missing command-line project would be
    // counted. The final count of zero shows it opens nothing and says nothing.
    TModalAnswer messages;
    {
        auto form = MakeForm(ProjectPath(QStringLiteral("missing.TSRY")));
        QCOMPARE(form->WTList().WTCount(), 0);
    }
    auto form = MakeForm(ProjectPath());
    // The form was never shown, yet the project is already listed: it opens while the form is
    // being built.
    QVERIFY(!form->isVisible());
    QCOMPARE(JobPaths(*form), photos);
    QCOMPARE(form->Controller().OpenedProject(), ProjectPath());
    QCOMPARE(messages.Count(), 0);
}

void TMainWindowTest::secondStartHandsTheProjectOver_data() {
    QTest::addColumn<bool>("withProject");
    QTest::addColumn<bool>("hiddenInTray");
    QTest::newRow("project, window shown") << true << false;
    QTest::newRow("project, window in the tray") << true << true;
    QTest::newRow("no argument") << false << false;
}

void TMainWindowTest::secondStartHandsTheProjectOver() {
    QFETCH(bool, withProject);
    QFETCH(bool, hiddenInTray);
    const QStringList photos = MakePhotos(Folder(), 2);
    TProjectData project;
    project.Images = photos;
    QVERIFY(WriteProjectFile(ProjectPath(), project));
    RegWriteBool(SettingNames::HideTray, true);
    RegWriteBool(SettingNames::NotFirstRun, true);
    TMainFormOptions options = TestOptions(m_log);
    options.trayAvailable = true;
    TMainForm form(std::move(options));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (hiddenInTray) form.PopUpItemOpenHideClick();

    // The test process takes the primary role and passes each received argument to wmcopydata. The
    // started program is therefore the second start.
    tplatform::TSingleInstance instance(kSingleInstanceName);
    QVERIFY(instance.TryBecomePrimary());
    QVERIFY(instance.Listen([&form](const std::u16string& argument) {
        form.wmcopydata(QString::fromStdU16String(argument));
    }));

    QProcess second;
    bool secondWaited = false;
    // Runs while the box is still open and records whether the second process is still running at
    // that moment.
    TModalAnswer message([&](QWidget*) {
        // The second start waits until the message is closed and the project opened.
        secondWaited = second.state() == QProcess::Running;
    });
    QSignalSpy finished(&second, &QProcess::finished);
    second.start(QStringLiteral(TESSARY_PROGRAM),
                 withProject ? QStringList{ProjectPath()} : QStringList{});
    // Up to 20 s for the second process to end; it must end normally with exit code 0.
    QVERIFY(finished.wait(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    if (!withProject) {
        QCOMPARE(message.Count(), 0);
        QCOMPARE(form.WTList().WTCount(), 0);
        return;
    }
    QCOMPARE(message.Count(), 1);
    QCOMPARE(message.Title(), QStringLiteral("Tessary"));
    // The message text is the handed-over project's path.
    QCOMPARE(message.Text(), ProjectPath());
    QVERIFY(secondWaited);
    QCOMPARE(JobPaths(form), photos);
    // Handing a project over leaves the window as it was: shown, or hidden in the tray.
    QCOMPARE(form.isVisible(), !hiddenInTray);
    QCOMPARE(form.Tray().HiddenForm(), hiddenInTray);
}

void TMainWindowTest::batchFailureMessage_data() {
    QTest::addColumn<QList<int>>("outcomes");  // TPhotoOutcome of each photo
    QTest::addColumn<QString>("expected");
    using O = TPhotoOutcome;
    // Written and skipped photos give no message. Only unreadable and unwritten ones count as
    // failures, named by file name with their reason.
    QTest::newRow("all written") << QList<int>{int(O::Written), int(O::Written)} << QString();
    QTest::newRow("skipped by the user")
        << QList<int>{int(O::Written), int(O::Skipped)} << QString();
    QTest::newRow("unreadable and not written")
        << QList<int>{int(O::Unreadable), int(O::Written), int(O::NotWritten)}
        << QStringLiteral(
               "Не удалось сохранить изображения: 2 из 3.\n\n"
               "p0.jpg — не удалось прочитать (reason 0)\n"
               "p2.jpg — не удалось записать (reason 2)");
}

void TMainWindowTest::batchFailureMessage() {
    QFETCH(QList<int>, outcomes);
    QFETCH(QString, expected);
    TBatchReport report;
    for (int i = 0; i < outcomes.size(); ++i) {
        TPhotoReport photo;
        photo.Index = i;
        photo.ImagePath = QStringLiteral("/photos/p%1.jpg").arg(i);
        photo.Outcome = TPhotoOutcome(outcomes[i]);
        // A reason is set only for photos not written, matching what the message lists.
        if (photo.Outcome != TPhotoOutcome::Written)
            photo.Reason = QStringLiteral("reason %1").arg(i);
        report.Photos.push_back(photo);
    }
    QCOMPARE(BatchFailureMessage(report), expected);
}

void TMainWindowTest::batchEndsWithAMessageOnlyWhenPhotosFailed_data() {
    QTest::addColumn<bool>("withBrokenPhoto");
    QTest::newRow("good batch") << false;
    QTest::newRow("a photo that cannot be read") << true;
}

void TMainWindowTest::batchEndsWithAMessageOnlyWhenPhotosFailed() {
    QFETCH(bool, withBrokenPhoto);
    QStringList photos = MakePhotos(Folder(), 1);
    if (withBrokenPhoto) {
        const QString broken = QDir(Folder()).filePath(QStringLiteral("broken.jpg"));
        // A file with a .jpg name holding plain text, so it cannot be read as a picture.
        QVERIFY(WriteAll(broken, "not a picture"));
        photos << broken;
    }
    auto form = MakeForm();
    QVERIFY(AddPhotos(*form, photos));
    TWaterMarkPanel* panel = form->WaterMarkControls().Panel();
    TPanelValues values = panel->Values();
    // A text watermark "T" written into an "out" folder inside the test folder.
    values.PictureSource = false;
    values.Text = QStringLiteral("T");
    values.SaveTo = QDir(Folder()).filePath(QStringLiteral("out"));
    panel->SetValues(values);

    TModalAnswer message;
    form->Regions().BtnStart->click();
    // Waits until the apply run stops before counting output files.
    QTRY_VERIFY(!form->WaterMarkControls().Apply().Running());
    // Only the good photo produces an output file; the broken one is reported instead.
    QCOMPARE(QDir(values.SaveTo).entryList(QDir::Files).size(), 1);  // the good photo
    if (!withBrokenPhoto) {
        QCOMPARE(message.Count(), 0);
        return;
    }
    QCOMPARE(message.Count(), 1);
    QCOMPARE(message.Title(), QStringLiteral("Tessary"));
    QVERIFY2(message.Text().contains(QStringLiteral("broken.jpg — не удалось прочитать")),
             qPrintable(message.Text()));
}

// Creates the application object and runs each private slot as a test, with data rows and init and
// cleanup around each.
QTEST_MAIN(TMainWindowTest)
#include "test_main_window.moc"
