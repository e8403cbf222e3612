// The main window: first start, closing, looks, the notification area, projects and a second
// start handing a project over.

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "Main.h"
#include "OtherFunc.h"
#include "TMainController.h"
#include "TMainForm.h"
#include "TMainMenu.h"
#include "TPlatform.h"
#include "TSettingsValues.h"
#include "TSkinManager.h"
#include "TTestEnvironment.h"
#include "TTrayControl.h"
#include "TWaterMarkList.h"
#include "TWindowTestSupport.h"

namespace {

// What the start-up step asked the desktop and the windows to do.
struct TStartUpLog {
    QStringList openedUrls;
    int tipsShown = 0;
    int updateChecks = 0;
    int registrations = 0;
};

TMainFormOptions TestOptions(const std::shared_ptr<TStartUpLog>& log, QString path = {}) {
    TMainFormOptions options;
    options.commandLinePath = std::move(path);
    options.startUp.openUrl = [log](const QString& url) {
        log->openedUrls << url;
        return tplatform::kShellOk;
    };
    options.startUp.showTips = [log] { ++log->tipsShown; };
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

}  // namespace

class TMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_env = std::make_unique<TTestEnvironment>();
        m_log = std::make_shared<TStartUpLog>();
    }
    void cleanup() { m_env.reset(); }

    void firstStartWritesDefaultsAndOpensWelcomePage();
    void closingStoresOnlyTheSkin();
    void storedSkinChoosesTheLook_data();
    void storedSkinChoosesTheLook();
    void minimisingHidesInTheTrayOnlyWhereAsked_data();
    void minimisingHidesInTheTrayOnlyWhereAsked();

private:
    std::unique_ptr<TTestEnvironment> m_env;
    std::shared_ptr<TStartUpLog> m_log;
};

void TMainWindowTest::firstStartWritesDefaultsAndOpensWelcomePage() {
    {
        TMainForm form(TestOptions(m_log));
        const tplatform::TSettingsStore store = ProgramStore();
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

        // The commands that need photos or a project start disabled; the editor menu is hidden.
        TMainMenu& menu = form.Menu();
        for (QAction* item : {menu.MainItemSaveProject, menu.ItemSaveProjectAs,
                              menu.MainItemDeleteImage, menu.MainItemClearImageList})
            QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
        QVERIFY(!menu.MenuEditor->menuAction()->isVisible());
        QVERIFY(menu.MItemUgol->isChecked());
        QVERIFY(menu.MitemStyleDark->isChecked());
        QCOMPARE(StatusText(form), QStringLiteral("Добавлено изображений: 0"));

        QSignalSpy step(&form.TimerDialogs(), &QTimer::timeout);
        QVERIFY(step.wait(5000));
        QCOMPARE(m_log->openedUrls, QStringList{KelvoConsts::WelcomePage()});
        QCOMPARE(m_log->tipsShown, 1);
        QCOMPARE(m_log->updateChecks, 0);  // the first read of "LastUpdate" starts the clock
        QCOMPARE(RegReadInteger(SettingNames::CountRuns), std::optional<int>(2));
    }
    // The second start neither writes the defaults again nor opens the welcome page.
    RegWriteBool(SettingNames::NeedNewFormat, true);
    m_log = std::make_shared<TStartUpLog>();
    TMainForm form(TestOptions(m_log));
    QSignalSpy step(&form.TimerDialogs(), &QTimer::timeout);
    QVERIFY(step.wait(5000));
    QVERIFY(m_log->openedUrls.isEmpty());
    QCOMPARE(m_log->registrations, 1);  // at every start
    QVERIFY(RegReadBool(SettingNames::NeedNewFormat));
    QCOMPARE(RegReadInteger(SettingNames::CountRuns), std::optional<int>(3));
}

void TMainWindowTest::closingStoresOnlyTheSkin() {
    RegWriteString(SettingNames::Skin, QStringLiteral("Calcium (internal)"));
    TMainForm form(TestOptions(m_log));
    form.MitemStyleDarkClick();  // switching stores nothing yet
    QCOMPARE(RegReadString(SettingNames::Skin), QStringLiteral("Calcium (internal)"));

    const QByteArray before = ReadAll(m_env->StoreFile());
    QSignalSpy closed(&form, &TMainForm::Closed);
    form.Menu().MainItemExit->trigger();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(RegReadString(SettingNames::Skin), SkinNames::Dark);
    // Every other value is as it was.
    RegWriteString(SettingNames::Skin, QStringLiteral("Calcium (internal)"));
    QCOMPARE(ReadAll(m_env->StoreFile()), before);
}

void TMainWindowTest::storedSkinChoosesTheLook_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("dark");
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
    QCOMPARE(palette.color(QPalette::Window).lightness() < 128, dark);
    QCOMPARE(palette.color(QPalette::WindowText).lightness() > 128, dark);
}

void TMainWindowTest::minimisingHidesInTheTrayOnlyWhereAsked_data() {
    QTest::addColumn<bool>("hideTray");
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("hides");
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

    form.setWindowState(form.windowState() | Qt::WindowMinimized);
    if (!hides) {
        QVERIFY(form.isVisible());
        QVERIFY(form.isMinimized());
        QVERIFY(!tray.HiddenForm());
        return;
    }
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(tray.HiddenForm());
    QCOMPARE(tray.PopUpItemOpenHide()->text(), QStringLiteral("Показать"));
    tray.PopUpItemOpenHide()->trigger();
    QVERIFY(form.isVisible());
    QVERIFY(!form.isMinimized());  // back as it was before the minimise command
    QCOMPARE(tray.PopUpItemOpenHide()->text(), QStringLiteral("Скрыть"));
    tray.PopUpItemOpenHide()->trigger();
    QVERIFY(!form.isVisible());
    QCOMPARE(tray.PopUpItemOpenHide()->text(), QStringLiteral("Показать"));
}

QTEST_MAIN(TMainWindowTest)
#include "test_main_window.moc"
