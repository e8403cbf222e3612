// Handing addresses to the desktop and registering the project file type, with stand-in
// tools on a private PATH.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TPlatform.h"
#include "TTestEnvironment.h"

using testing_tessary::ReadAll;
using testing_tessary::WriteAll;

namespace {

class Shell : public ::testing::Test {
protected:
    Shell() {
        m_bin = m_env.Root() + QStringLiteral("/bin");
        QDir().mkpath(m_bin);
        // PATH is replaced, not extended. Only tools added with AddTool can be found, and
        // ReportsFailureWithoutRunningAnything relies on that.
        m_env.Set("PATH", m_bin);
        // The report channel is a FIFO, not a plain file. Opening it for reading in Called blocks
        // until a started tool opens it for writing, so the test waits for the tool without timers
        // or polling.
        m_fifo = m_env.Root() + QStringLiteral("/called");
        ::mkfifo(QFile::encodeName(m_fifo).constData(), 0600);
    }

    // A stand-in tool that reports its argument count and first argument through the FIFO.
    void AddTool(const char* name) {
        const QString path = m_bin + u'/' + QLatin1String(name);
        // The script prints "<argument count>|<first argument>|<tool name>" into the FIFO. For
        // example, xdg-open started with the single argument "x" writes "1|x|xdg-open".
        WriteAll(path, "#!/bin/sh\nprintf '%s|%s|" + QByteArray(name) + "' \"$#\" \"$1\" > '" +
                           QFile::encodeName(m_fifo) + "'\n");
        // Owner read, write and execute, so the script can be started as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Blocks until a started tool has written its report.
    QString Called() { return QString::fromUtf8(ReadAll(m_fifo)); }

    TTestEnvironment m_env;
    QString m_bin;
    QString m_fifo;
};

TEST_F(Shell, OpensWithTheDesktopOpener) {
    AddTool("xdg-open");
    // Both tools exist here, and the report is expected to name xdg-open, so the desktop opener is
    // preferred over the browser.
    AddTool("x-www-browser");
    // The address holds a space, query separators and shell substitution syntax. The expected
    // report has count 1 and the text unchanged, so the whole address must reach the tool as one
    // argument, with nothing expanded.
    const std::u16string url = u"https://example.test/a b?x=1&y=$(id);`id`";
    ASSERT_EQ(tplatform::OpenURL(url), tplatform::kShellOk);
    EXPECT_EQ(Called(),
              QStringLiteral("1|") + QString::fromStdU16String(url) + QStringLiteral("|xdg-open"));
}

TEST_F(Shell, FallsBackToABrowser) {
    AddTool("x-www-browser");
    // With only a browser on PATH, a local file path is handed to it just like an address.
    ASSERT_EQ(tplatform::OpenURL(u"/home/u/help.chm"), tplatform::kShellOk);
    EXPECT_EQ(Called(), QStringLiteral("1|/home/u/help.chm|x-www-browser"));
}

TEST_F(Shell, ReportsFailureWithoutRunningAnything) {
    // With no tool at all, the result only has to be at most 32, not one particular code.
    EXPECT_LE(tplatform::OpenURL(u"https://example.test"), 32);  // no opener, no browser
    AddTool("xdg-open");
    // Even with xdg-open present, these three are expected to be refused with kShellFileNotFound:
    // text starting with a dash, which a tool would read as an option, empty text, and text with a
    // line break.
    EXPECT_EQ(tplatform::OpenURL(u"--help"), tplatform::kShellFileNotFound);
    EXPECT_EQ(tplatform::OpenURL(u""), tplatform::kShellFileNotFound);
    EXPECT_EQ(tplatform::OpenURL(u"a\nb"), tplatform::kShellFileNotFound);
}

TEST_F(Shell, RegistersTheProjectFileType) {
    const QString icon = m_env.Root() + QStringLiteral("/app/tsryproject.ico");
    ASSERT_TRUE(WriteAll(icon, "ICON"));
    tplatform::TFileTypeInfo info;
    info.extension = u"TSRY";
    info.description = u"Tessary Project";
    info.programName = u"tessary";
    info.executable = "/opt/My \"Apps\"/te$s%sary";
    info.icon = icon.toStdString();

    // Registration runs twice. The second pass checks that a repeated call succeeds and leaves the
    // same content.
    for (int run = 0; run < 2; ++run) {  // rewritten at every start
        ASSERT_TRUE(tplatform::RegisterProjectFileType(info));
        const QString data = m_env.DataHome();
        const QString mime =
            QString::fromUtf8(ReadAll(data + QStringLiteral("/mime/packages/tessary-project.xml")));
        EXPECT_TRUE(mime.contains(QStringLiteral("type=\"application/x-tessary-project\"")));
        EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.TSRY\"")));
        // The glob is expected both in the case given and in lower case.
        EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.tsry\"")));
        EXPECT_TRUE(mime.contains(QStringLiteral("<comment>Tessary Project</comment>")));

        // The icon is expected to be copied under the MIME type's name, keeping its extension.
        const QString copiedIcon =
            data + QStringLiteral("/icons/application-x-tessary-project.ico");
        EXPECT_EQ(ReadAll(copiedIcon), QByteArray("ICON"));
        const QStringList desktop =
            QString::fromUtf8(ReadAll(data + QStringLiteral("/applications/tessary.desktop")))
                .split(u'\n');
        // The expected Exec value puts the executable in double quotes. Each quote and dollar in
        // the path gets two backslashes before it, and "%" is doubled. So "Apps" in quotes becomes
        // \\"Apps\\" and $s becomes \\$s, followed by the %f file placeholder.
        EXPECT_TRUE(desktop.contains(
            QStringLiteral("Exec=\"/opt/My \\\\\"Apps\\\\\"/te\\\\$s%%sary\" %f")));
        EXPECT_TRUE(desktop.contains(QStringLiteral("MimeType=application/x-tessary-project;")));
        EXPECT_TRUE(desktop.contains(QStringLiteral("Icon=") + copiedIcon));
    }

    // A line break in the executable is expected to make registration fail, since written out it
    // would begin a further key line in the desktop entry.
    info.executable = "/opt/bad\nExec=/bin/evil";
    EXPECT_FALSE(tplatform::RegisterProjectFileType(info));
}

}  // namespace
