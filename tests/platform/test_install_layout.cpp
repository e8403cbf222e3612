// Where the data files are found and whether the start-up registration runs: run from the
// build folder or installed under a prefix (which may be a scratch root).

#include <gtest/gtest.h>

#include "TInstallLayout.h"
#include "TPlatform.h"
#include "TTestEnvironment.h"

using testing_tessary::WriteAll;

namespace {

namespace fs = std::filesystem;

const tplatform::TInstallLayout kLayout{"../share/tessary",
                                        "../share/applications/tessary.desktop"};

class InstallLayout : public ::testing::Test {
protected:
    fs::path Root() const { return fs::path(m_env.Root().toStdString()); }

    // A prefix with the program's folder, and with the data folder and the desktop entry
    // when asked.
    fs::path MakePrefix(bool withData, bool withDesktopEntry) {
        fs::path prefix = Root() / "usr";
        fs::create_directories(prefix / "bin");
        if (withData) fs::create_directories(prefix / "share/tessary/help");
        if (withDesktopEntry)
            WriteAll(QString::fromStdString((prefix / "share/applications/tessary.desktop")),
                     "[Desktop Entry]\n");
        return prefix;
    }

    TTestEnvironment m_env;
};

TEST_F(InstallLayout, DataFolderIsTheInstalledOneWhenItExists) {
    struct TCase {
        const char* name;
        bool withData;
        tplatform::TInstallLayout layout;
        fs::path expected;  // relative to the prefix
    };
    const TCase cases[] = {
        {"installed", true, kLayout, "share/tessary"},
        {"build folder", false, kLayout, "bin"},
        {"no installed layout", true, {}, "bin"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Root() / "usr");
        const fs::path prefix = MakePrefix(c.withData, false);
        EXPECT_EQ(tplatform::ProgramDataFolder(prefix / "bin", c.layout), prefix / c.expected);
    }
}

TEST_F(InstallLayout, DataFolderOfAFileInItsPlaceDoesNotCount) {
    const fs::path prefix = MakePrefix(false, false);
    WriteAll(QString::fromStdString(prefix / "share/tessary"), "not a folder");
    EXPECT_EQ(tplatform::ProgramDataFolder(prefix / "bin", kLayout), prefix / "bin");
}

TEST_F(InstallLayout, InstalledCopyIsKnownByItsDesktopEntry) {
    EXPECT_FALSE(tplatform::IsInstalledCopy(MakePrefix(true, false) / "bin", kLayout));
    EXPECT_TRUE(tplatform::IsInstalledCopy(MakePrefix(true, true) / "bin", kLayout));
    EXPECT_FALSE(tplatform::IsInstalledCopy(Root() / "usr/bin", {}));
    EXPECT_FALSE(tplatform::IsInstalledCopy({}, kLayout));
    // A folder of that name is no desktop entry.
    fs::remove_all(Root() / "usr");
    fs::create_directories(Root() / "usr/bin");
    fs::create_directories(Root() / "usr/share/applications/tessary.desktop");
    EXPECT_FALSE(tplatform::IsInstalledCopy(Root() / "usr/bin", kLayout));
}

// The start-up registration with the layout this build installs: skipped for an installed copy
// (its own desktop entry and MIME type do the work), written for one run from a build folder.
TEST_F(InstallLayout, RegistrationIsLeftToTheInstallation) {
    const tplatform::TInstallLayout built = tplatform::BuiltInstallLayout();
    const fs::path bin = Root() / "prefix/bin";
    fs::create_directories(bin);
    m_env.Set("PATH", QString::fromStdString(bin));  // no desktop database tools to start
    tplatform::TFileTypeInfo info;
    info.extension = u"TSRY";
    info.description = u"Tessary Project";
    info.programName = u"tessary";
    info.executable = bin / "tessary";
    const QString userEntry = m_env.DataHome() + QStringLiteral("/applications/tessary.desktop");
    const QString userMime =
        m_env.DataHome() + QStringLiteral("/mime/packages/tessary-project.xml");

    WriteAll(QString::fromStdString((bin / built.desktopEntry).lexically_normal()),
             "[Desktop Entry]\n");
    EXPECT_TRUE(tplatform::RegisterProjectFileType(info));
    EXPECT_FALSE(QFile::exists(userEntry));
    EXPECT_FALSE(QFile::exists(userMime));

    fs::remove(bin / built.desktopEntry);
    EXPECT_TRUE(tplatform::RegisterProjectFileType(info));
    EXPECT_TRUE(QFile::exists(userEntry));
    EXPECT_TRUE(QFile::exists(userMime));
}

}  // namespace
