// The Linux settings file as the store reads it: which texts are values of which type, which
// lines are damaged (costing their own value only) and what makes the whole file unusable.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <string_view>
#include <vector>

#include "TPlatform.h"
#include "TTestEnvironment.h"

using testing_tessary::ReadAll;
using testing_tessary::WriteAll;
using namespace Qt::Literals::StringLiterals;

namespace {

using tplatform::TStoreState;
using tplatform::TStoreStatus;

const QByteArray kHead =
    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\M\\P]\n";

// Each case writes one file, then checks both a single read of V and the verdict on the whole
// store, including which lines count as damaged. Value names match regardless of case, as "V" then
// "v" shows, and the later line wins.
TEST(SettingsFile, StatusOfADwordRead) {
    const struct {
        const char* what;
        QByteArray file;
        TStoreStatus status;
        std::uint32_t value;
        TStoreState state;  // of the store as a whole
        std::vector<int> damagedLines;
    } cases[] = {
        {"value",
         kHead + "\"V\"=dword:ffffffff\n",
         TStoreStatus::Ok,
         0xffffffffu,
         TStoreState::Sound,
         {}},
        {"short dword", kHead + "\"V\"=dword:2a\n", TStoreStatus::Ok, 42, TStoreState::Sound, {}},
        {"default value line",
         kHead + "@=\"x\"\n\"V\"=dword:1\n",
         TStoreStatus::Ok,
         1,
         TStoreState::Sound,
         {}},
        {"last of two wins",
         kHead + "\"V\"=dword:1\n\"v\"=dword:2\n",
         TStoreStatus::Ok,
         2,
         TStoreState::Sound,
         {}},
        {"other name", kHead + "\"W\"=dword:1\n", TStoreStatus::Absent, 0, TStoreState::Sound, {}},
        {"empty key", kHead, TStoreStatus::Absent, 0, TStoreState::Sound, {}},
        {"text", kHead + "\"V\"=\"1\"\n", TStoreStatus::WrongType, 0, TStoreState::Sound, {}},
        {"binary",
         kHead + "\"V\"=hex:01,00,00,00\n",
         TStoreStatus::WrongType,
         0,
         TStoreState::Sound,
         {}},
        {"dword of odd size",
         kHead + "\"V\"=hex(4):01,00\n",
         TStoreStatus::WrongType,
         0,
         TStoreState::Sound,
         {}},
        // Not a registry export at all: nothing in it is ours.
        {"no header",
         "[HKEY_CURRENT_USER\\x]\n\"V\"=dword:1\n",
         TStoreStatus::Unavailable,
         0,
         TStoreState::Unreadable,
         {}},
        {"random bytes",
         "\x8f\x03\xff\n\"V\"=dword:1\n",
         TStoreStatus::Unavailable,
         0,
         TStoreState::Unreadable,
         {}},
        // A damaged line costs its own value, and only that.
        {"two keys",
         kHead + "[HKEY_CURRENT_USER\\y]\n\"V\"=dword:3\n",
         TStoreStatus::Ok,
         3,
         TStoreState::Damaged,
         {4}},
        {"value before key",
         "Windows Registry Editor Version 5.00\n\"V\"=dword:1\n",
         TStoreStatus::Absent,
         0,
         TStoreState::Damaged,
         {2}},
        {"bad dword",
         kHead + "\"V\"=dword:xyz\n",
         TStoreStatus::Absent,
         0,
         TStoreState::Damaged,
         {4}},
        {"dword too long",
         kHead + "\"V\"=dword:123456789\n",
         TStoreStatus::Absent,
         0,
         TStoreState::Damaged,
         {4}},
        {"bad escape",
         kHead + "\"V\\n\"=dword:1\n",
         TStoreStatus::Absent,
         0,
         TStoreState::Damaged,
         {4}},
        {"deletion", kHead + "\"V\"=-\n", TStoreStatus::Absent, 0, TStoreState::Damaged, {4}},
        {"not UTF-8",
         kHead + "\"V\"=\"\xff\"\n",
         TStoreStatus::Absent,
         0,
         TStoreState::Damaged,
         {4}},
        {"bad line before",
         kHead + "\"W\"=dword:zz\n\"V\"=dword:7\n",
         TStoreStatus::Ok,
         7,
         TStoreState::Damaged,
         {4}},
        {"bad twin after",
         kHead + "\"V\"=dword:7\n\"V\"=dword:zz\n",
         TStoreStatus::Ok,
         7,
         TStoreState::Damaged,
         {5}},
    };
    // A fresh environment per case puts the file at config/M/P.reg under its root, where the store
    // for M and P reads it.
    for (const auto& c : cases) {
        TTestEnvironment env;
        ASSERT_TRUE(WriteAll(env.Root() + QStringLiteral("/config/M/P.reg"), c.file));
        const tplatform::TSettingsStore store(u"M", u"P");
        const auto read = store.ReadDword(u"V");
        EXPECT_EQ(read.status, c.status) << c.what;
        // Whenever the status is not Ok, the expected value is 0.
        EXPECT_EQ(read.value, c.value) << c.what;
        const tplatform::TStoreCheck check = store.Check();
        EXPECT_EQ(check.state, c.state) << c.what;
        EXPECT_EQ(check.damagedLines, c.damagedLines) << c.what;
    }
}

// Bytes that are no line of a settings file, put between good lines: every good value is
// still read, and writing a value keeps the damaged lines as they were.
TEST(SettingsFile, DamagedLinesCostOnlyTheirValue) {
    // A fixed seed makes the 400 noise bytes the same on every run.
    std::mt19937 random(15);
    QByteArray noise;
    for (int i = 0; i < 400; ++i) noise += char(random() & 0xFF);
    const QByteArray good1 = kHead + "\"A\"=dword:00000001\n\"B\"=\"Ёлка\"\n";
    // The hex value continues onto a second line after a backslash, with CRLF line ends, so line
    // joining is tested together with the damage.
    const QByteArray good2 = "\"C\"=hex:00,00,00,00,\\\r\n  00,00,40,40\r\n\"D\"=dword:00000004\n";
    const struct {
        const char* what;
        QByteArray file;
        QByteArray damage;
    } cases[] = {
        {"a bad line appended", good1 + good2 + "\"E\"=dword:nonsense\n", "\"E\"=dword:nonsense"},
        {"random bytes in the middle", good1 + noise + '\n' + good2, noise},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTestEnvironment env;
        const QString path = env.Root() + QStringLiteral("/config/M/P.reg");
        ASSERT_TRUE(WriteAll(path, c.file));
        const tplatform::TSettingsStore store(u"M", u"P");
        // The same four reads run before and after a write, to show that rewriting the file keeps
        // every good value.
        const auto expectGoodValues = [&] {
            EXPECT_EQ(store.ReadDword(u"A").value, 1u);
            EXPECT_EQ(store.ReadText(u"B").value, u"Ёлка");
            EXPECT_EQ(store.ReadOleDate(u"C").value, 32.0);
            EXPECT_EQ(store.ReadDword(u"D").value, 4u);
        };
        expectGoodValues();
        EXPECT_EQ(store.Check().state, TStoreState::Damaged);

        // The write must succeed although the file holds damaged lines.
        ASSERT_TRUE(store.WriteDword(u"New", 9));
        expectGoodValues();
        EXPECT_EQ(store.ReadDword(u"New").value, 9u);
        const QByteArray after = ReadAll(path);
        // The damage is split on newlines, and each non-blank piece must reappear verbatim in the
        // rewritten file, so damaged lines are carried over rather than dropped.
        for (const QByteArray& line : c.damage.split('\n'))
            EXPECT_TRUE(line.trimmed().isEmpty() || after.contains(line));
    }
}

// Whatever stands where the store should be, the program never blocks on it, reads the
// defaults and leaves it as it was.
TEST(SettingsFile, UnreadableStoreIsNeverBlockedOnNorWritten) {
    // Each case puts something at the store's path that cannot be read as a settings file,
    // together with the reason text Check is expected to report.
    const struct {
        const char* what;
        std::function<bool(const QString& path)> make;
        QString reason;
    } cases[] = {
        {"folder", [](const QString& path) { return QDir().mkpath(path); },
         u"not a regular file"_s},
        {"FIFO", [](const QString& path) { return ::mkfifo(QFile::encodeName(path), 0600) == 0; },
         u"not a regular file"_s},
        {"device",
         [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); },
         u"not a regular file"_s},
        {"no permission",
         [](const QString& path) {
             // The file is write-only for its owner, so opening it for reading fails with EACCES,
             // whose system message is the expected reason.
             return WriteAll(path, kHead + "\"V\"=dword:1\n") &&
                    QFile::setPermissions(path, QFileDevice::WriteOwner);
         },
         QString::fromLocal8Bit(strerror(EACCES))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The root user bypasses file permissions, so this case would read successfully there.
        if (c.what == std::string_view("no permission") && ::geteuid() == 0)
            continue;  // root reads all
        TTestEnvironment env;
        const QString path = env.Root() + QStringLiteral("/config/M/P.reg");
        ASSERT_TRUE(QDir().mkpath(env.Root() + QStringLiteral("/config/M")));
        ASSERT_TRUE(c.make(path));
        struct stat before {};
        // lstat looks at the entry itself, so the symbolic link to /dev/zero is compared as the
        // link and not the device.
        ASSERT_EQ(::lstat(QFile::encodeName(path), &before), 0);

        const tplatform::TSettingsStore store(u"M", u"P");
        EXPECT_EQ(store.ReadDword(u"V").status, TStoreStatus::Unavailable);
        const tplatform::TStoreCheck check = store.Check();
        EXPECT_EQ(check.state, TStoreState::Unreadable);
        EXPECT_EQ(QString::fromStdU16String(check.reason), c.reason);
        EXPECT_EQ(QString::fromStdU16String(check.location), path);
        // Writing must fail instead of replacing the unreadable entry.
        EXPECT_FALSE(store.WriteDword(u"V", 2));

        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(path), &after), 0);
        // The same inode, mode and modification nanoseconds show that the entry was neither
        // replaced, re-permissioned nor written.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

// Round-trips texts with quotes, backslashes, line breaks, tabs, non-ASCII letters and a character
// outside the basic plane.
TEST(SettingsFile, TextsSurviveAnyCharacter) {
    TTestEnvironment env;
    const tplatform::TSettingsStore store(u"M", u"P");
    const std::u16string texts[] = {u"", u"\"quoted\" \\ back", u"line\r\nbreak\ttab", u"Ёлка 🎄",
                                    std::u16string(u"nul\0inside", 10)};
    for (const std::u16string& text : texts) {
        ASSERT_TRUE(store.WriteText(u"T", text));
        const auto read = store.ReadText(u"T");
        ASSERT_TRUE(read.Ok());
        // A read returns the text up to its first nul. find gives npos when there is none, and
        // substr then keeps the whole text.
        EXPECT_EQ(read.value, text.substr(0, text.find(u'\0')));
    }
    // A value name containing a line break is refused.
    EXPECT_FALSE(store.WriteText(u"bad\nname", u"x"));
}

}  // namespace
