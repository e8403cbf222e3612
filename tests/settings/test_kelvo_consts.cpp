// Program constants, the site address override, folders and the message box rule.

#include <gtest/gtest.h>

#include "KelvoConsts.h"
#include "OtherFunc.h"
#include "TTestEnvironment.h"

using testing_tessary::ReadAll;

namespace {

TEST(KelvoConsts, NamesAndVersion) {
    EXPECT_EQ(KelvoConsts::ProductName, QStringLiteral("Tessary"));
    EXPECT_EQ(KelvoConsts::ProductPathName, QStringLiteral("Tessary"));
    EXPECT_EQ(KelvoConsts::ProgramVersion, QStringLiteral("2.0"));
    EXPECT_EQ(KelvoConsts::MakerName, QStringLiteral("Kelvo Software"));
    // Only the scheme of the default site is fixed here.
    EXPECT_TRUE(KelvoConsts::DefaultProductSite.startsWith(QStringLiteral("https://")));
}

TEST(KelvoConsts, SiteAndItsPages) {
    TTestEnvironment env;
    const struct {
        const char* variable;
        QString site;
    } cases[] = {
        {"", KelvoConsts::DefaultProductSite},
        {"http://127.0.0.1:8080/", QStringLiteral("http://127.0.0.1:8080")},
        {" https://mirror.example/tessary ", QStringLiteral("https://mirror.example/tessary")},
        {"file:///etc", KelvoConsts::DefaultProductSite},
        {"javascript:alert(1)", KelvoConsts::DefaultProductSite},
        {"not an address", KelvoConsts::DefaultProductSite},
    };
    // The variable overrides the site only when it holds an http or https address. It is trimmed
    // and its trailing slash dropped. Empty text, file, javascript and plain words fall back to
    // the default.
    for (const auto& c : cases) {
        env.Set(KelvoConsts::SiteEnvironmentVariable, QString::fromLatin1(c.variable));
        EXPECT_EQ(KelvoConsts::ProductSite(), c.site) << c.variable;
        // Every page is the site plus a fixed path, so an override moves all of them.
        EXPECT_EQ(KelvoConsts::SupportPage(), c.site + QStringLiteral("/support.php"));
        EXPECT_EQ(KelvoConsts::WelcomePage(), c.site + QStringLiteral("/welcome.php"));
        EXPECT_EQ(KelvoConsts::UpdatesFile(), c.site + QStringLiteral("/updates.txt"));
        EXPECT_EQ(KelvoConsts::DownloadAddress(), c.site + QStringLiteral("/upd/Tessary.exe"));
    }
}

TEST(Folders, UserDataFolderEndsWithSeparator) {
    TTestEnvironment env;
    // The user data folder is the data home plus the maker and product names, ending in a slash.
    EXPECT_EQ(GetUserDataFolder(), env.DataHome() + QStringLiteral("/Kelvo Software/Tessary/"));
    // Shell folder 26 is expected to be the data home itself, and an unknown id such as 12345
    // gives empty text.
    EXPECT_EQ(GetShellFolder(26), env.DataHome());
    EXPECT_TRUE(GetShellFolder(12345).isEmpty());
}

TEST(MessageBoxOwner, MainWindowOrTheActiveOne) {
    // Only the addresses of these three ints matter: they are compared as owners.
    int application = 0;
    int mainWindow = 0;
    int settingsDialog = 0;
    const TWindowRef main{&mainWindow, QStringLiteral("Tessary")};
    const TWindowRef dialog{&settingsDialog, QStringLiteral("Основные настройки")};

    // When the active window is the main window, the owner is the application pointer passed in,
    // with the main window's title.
    const TMessageBoxOwner fromMain = ChooseMessageBoxOwner(main, main, &application);
    EXPECT_EQ(fromMain.owner, &application);
    EXPECT_EQ(fromMain.title, QStringLiteral("Tessary"));

    // Any other active window owns the box and lends it its title.
    const TMessageBoxOwner fromDialog = ChooseMessageBoxOwner(dialog, main, &application);
    EXPECT_EQ(fromDialog.owner, &settingsDialog);
    EXPECT_EQ(fromDialog.title, QStringLiteral("Основные настройки"));

    // An empty reference, meaning no active window, falls back as for the main window.
    const TMessageBoxOwner noneActive = ChooseMessageBoxOwner(TWindowRef{}, main, &application);
    EXPECT_EQ(noneActive.owner, &application);
    EXPECT_EQ(noneActive.title, QStringLiteral("Tessary"));
}

}  // namespace

namespace {

TEST(ProjectFileType, RegistersTheRunningProgram) {
    TTestEnvironment env;
    // Registration must still succeed when no helper tools can be found on PATH.
    env.Set("PATH", env.Root());  // no desktop database tools to start
    ASSERT_TRUE(RegisterProjectFileType());
    // The expected program is this test binary itself, resolved through /proc/self/exe with links
    // followed.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QByteArray desktop =
        ReadAll(env.DataHome() + QStringLiteral("/applications/tessary.desktop"));
    // The Exec line must hold that path in quotes followed by %f, as a line of its own.
    EXPECT_TRUE(desktop.contains("\nExec=\"" + program.toUtf8() + "\" %f\n")) << desktop.data();
}

}  // namespace
