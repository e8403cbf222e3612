// The per-user settings store through the routines the windows use.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <thread>
#include <vector>

#include "OtherFunc.h"
#include "TOleDate.h"
#include "TOutputSettingsStore.h"
#include "TSettingsHealth.h"
#include "TSettingsValues.h"
#include "TTestEnvironment.h"

using testing_tessary::ReadAll;
using testing_tessary::WriteAll;

namespace {

// Each test owns a TTestEnvironment, whose StoreFile() is the file the Reg* routines read and
// write.
class SettingsStore : public ::testing::Test {
protected:
    TTestEnvironment m_env;
};

// Within a few seconds of now: the reads that give "now" are compared with this.
bool IsAboutNow(const QDateTime& value) {
    // secsTo is negative when the value lies in the future, so its absolute value is compared with
    // a 60-second window; an invalid date never passes.
    return value.isValid() && std::llabs(value.secsTo(QDateTime::currentDateTime())) < 60;
}

// Walks every entry of kSettingValues; SCOPED_TRACE names the setting in any failure, and each
// kind has its own default: false, empty, nullopt, or the current time.
TEST_F(SettingsStore, FreshStoreGivesEveryDefault) {
    for (const TSettingInfo& info : kSettingValues) {
        SCOPED_TRACE(info.name.toString().toStdString());
        switch (info.kind) {
            case TSettingKind::Flag:
                EXPECT_FALSE(RegReadBool(info.name));
                break;
            case TSettingKind::Text:
                EXPECT_TRUE(RegReadString(info.name).isEmpty());
                break;
            case TSettingKind::Counter:
                EXPECT_EQ(RegReadInteger(info.name), std::nullopt);
                break;
            case TSettingKind::DateTime:
                EXPECT_TRUE(IsAboutNow(RegReadDate(info.name)));
                break;
        }
    }
}

// The first date read stores "now" as a hex value, so the second read returns that same stored
// moment instead of a new one.
TEST_F(SettingsStore, FirstReadOfLastUpdateStoresNow) {
    const QDateTime first = RegReadDate(SettingNames::LastUpdate);
    EXPECT_TRUE(IsAboutNow(first));
    EXPECT_TRUE(ReadAll(m_env.StoreFile()).contains("\"LastUpdate\"=hex:"));
    EXPECT_EQ(RegReadDate(SettingNames::LastUpdate), first);
}

TEST_F(SettingsStore, ValuesRoundTrip) {
    // The text mixes quotes, backslashes, ";", "=", brackets, a newline and a tab, which the file
    // format must escape and restore exactly.
    const QString text = QStringLiteral("Темный \"стиль\" C:\\path\\ ; = [x]\nline two\t!");
    ASSERT_TRUE(RegWriteString(SettingNames::Skin, text));
    ASSERT_TRUE(RegWriteBool(SettingNames::HideTray, true));
    ASSERT_TRUE(RegWriteInteger(SettingNames::CountRuns, -7));
    // A leap day with milliseconds checks that the stored date keeps sub-second precision.
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10, 250));
    ASSERT_TRUE(RegWriteDate(SettingNames::LastUpdate, when));

    EXPECT_EQ(RegReadString(SettingNames::Skin), text);
    EXPECT_TRUE(RegReadBool(SettingNames::HideTray));
    EXPECT_EQ(RegReadInteger(SettingNames::CountRuns), -7);
    EXPECT_EQ(RegReadDate(SettingNames::LastUpdate), when);

    ASSERT_TRUE(RegWriteBool(SettingNames::HideTray, false));
    EXPECT_FALSE(RegReadBool(SettingNames::HideTray));
    EXPECT_EQ(RegReadString(SettingNames::Skin), text);  // other values untouched
}

// The file is a plain registry export: a header, a blank line, the key path, then the values in
// the order written; flags and integers are both stored as 8-digit dword values, with LF line
// ends.
TEST_F(SettingsStore, FileIsAReadableRegistryExport) {
    ASSERT_TRUE(RegWriteBool(SettingNames::NotFirstRun, true));
    ASSERT_TRUE(RegWriteString(SettingNames::NewFormat, QStringLiteral("JPEG")));
    ASSERT_TRUE(RegWriteInteger(SettingNames::CountRuns, 2));
    EXPECT_EQ(ReadAll(m_env.StoreFile()),
              QByteArray("Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_CURRENT_USER\\Software\\Kelvo Software\\Tessary]\n"
                         "\"NotFirstRun\"=dword:00000001\n"
                         "\"NewFormat\"=\"JPEG\"\n"
                         "\"CountRuns\"=dword:00000002\n"));
}

// A file edited by hand, with a UTF-8 BOM, CRLF, a comment line, a name in mixed case, a dword of
// 0x2a (42, nonzero and so true) and a hex value continued with a trailing backslash, must still
// be read.
TEST_F(SettingsStore, HandEditedFileIsRead) {
    ASSERT_TRUE(WriteAll(m_env.StoreFile(),
                         "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                         "; edited by hand\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Kelvo Software\\Tessary]\r\n"
                         "\"needNEWformat\"=dword:0000002a\r\n"
                         "\"Skin\"=\"Calcium (internal)\"\r\n"
                         "\"LastUpdate\"=hex:00,00,00,00,\\\r\n"
                         "  00,00,40,40\r\n"));
    EXPECT_TRUE(RegReadBool(SettingNames::NeedNewFormat));  // names ignore letter case
    EXPECT_EQ(RegReadString(SettingNames::Skin), QStringLiteral("Calcium (internal)"));
    // OLE date 32.0 is 32 days after 1899-12-30, which is 1900-01-31 at midnight, local time.
    EXPECT_EQ(RegReadDate(SettingNames::LastUpdate),
              QDateTime(QDate(1900, 1, 31), QTime(0, 0), Qt::LocalTime));  // OLE date 32.0
}

// One case: the raw value line placed in the store file, the setting's name, and which reader
// checks it.
struct TWrongTypeCase {
    const char* stored;  // the value line in the store file
    const char* name;
    TSettingKind reader;
};

class SettingsStoreWrongType : public SettingsStore,
                               public ::testing::WithParamInterface<TWrongTypeCase> {};

// A value of another type or size reads as the default and is left in place.
TEST_P(SettingsStoreWrongType, ReadsAsDefaultAndStays) {
    // A minimal store made of the header, the key path and the single line of the case.
    const QByteArray file = QByteArray(
                                "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\Software\\Kelvo Software\\Tessary]\n") +
                            GetParam().stored + '\n';
    ASSERT_TRUE(WriteAll(m_env.StoreFile(), file));
    const QString name = QString::fromLatin1(GetParam().name);
    // A flag of the wrong type reads as false; a wrong date reads as now, yet the check that
    // follows shows that now was not stored over it.
    if (GetParam().reader == TSettingKind::Flag)
        EXPECT_FALSE(RegReadBool(name));
    else
        EXPECT_TRUE(IsAboutNow(RegReadDate(name)));
    EXPECT_EQ(ReadAll(m_env.StoreFile()), file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoreWrongType,
    ::testing::Values(
        TWrongTypeCase{"\"HideTray\"=\"1\"", "HideTray", TSettingKind::Flag},  // flag as text
        TWrongTypeCase{"\"HideTray\"=hex:01,00,00,00", "HideTray", TSettingKind::Flag},
        TWrongTypeCase{"\"HideTray\"=hex(b):01,00,00,00,00,00,00,00", "HideTray",
                       TSettingKind::Flag},
        TWrongTypeCase{"\"LastUpdate\"=hex:00,00,e0,40", "LastUpdate", TSettingKind::DateTime},
        TWrongTypeCase{"\"LastUpdate\"=dword:00000001", "LastUpdate", TSettingKind::DateTime},
        TWrongTypeCase{"\"LastUpdate\"=\"2024-01-01\"", "LastUpdate", TSettingKind::DateTime},
        TWrongTypeCase{"\"LastUpdate\"=hex:00,00,00,00,00,00,f8,7f", "LastUpdate",
                       TSettingKind::DateTime},  // not a number
        TWrongTypeCase{"\"LastUpdate\"=hex:00,00,00,00,00,00,f0,7f", "LastUpdate",
                       TSettingKind::DateTime}));  // infinity

// A flag is stored as a dword, so reading it as text gives empty while reading it as an integer
// gives 1.
TEST_F(SettingsStore, TextReadOfANumberIsEmpty) {
    ASSERT_TRUE(RegWriteBool(SettingNames::NewFormat, true));
    EXPECT_TRUE(RegReadString(SettingNames::NewFormat).isEmpty());
    EXPECT_EQ(RegReadInteger(SettingNames::NewFormat), 1);
}

TEST_F(SettingsStore, UnwritableFolderReadsDefaultsAndWritesFail) {
    // A folder below a plain file cannot be created, even by root.
    const QString blocker = m_env.Root() + QStringLiteral("/blocker");
    ASSERT_TRUE(WriteAll(blocker, "x"));
    // The config folder now lies beneath a plain file, so the store folder can never be created.
    m_env.Set("XDG_CONFIG_HOME", blocker + QStringLiteral("/config"));

    // Every write reports failure, and the reads still give their defaults, including a date of
    // now that cannot be saved.
    EXPECT_FALSE(RegWriteBool(SettingNames::NotFirstRun, true));
    EXPECT_FALSE(RegWriteString(SettingNames::Skin, QStringLiteral("x")));
    EXPECT_FALSE(RegWriteDate(SettingNames::LastUpdate, QDateTime::currentDateTime()));
    EXPECT_FALSE(RegWriteInteger(SettingNames::CountRuns, 3));
    EXPECT_FALSE(RegReadBool(SettingNames::NotFirstRun));
    EXPECT_TRUE(RegReadString(SettingNames::Skin).isEmpty());
    EXPECT_TRUE(IsAboutNow(RegReadDate(SettingNames::LastUpdate)));
}

// The user's conversion and resize survive a line that cannot be read, and the user is told
// which line it was.
TEST_F(SettingsStore, DamagedLineKeepsTheOutputSettings) {
    TOutputSettings settings;
    settings.NeedNewFormat = true;
    settings.NewFormat = QStringLiteral("PNG");
    settings.NeedNewSize = true;
    settings.ResizeW = QStringLiteral("800");
    settings.ResizeH = QStringLiteral("600");
    settings.NeedNewProportional = true;
    ASSERT_TRUE(WriteOutputSettings(settings));
    QFile file(m_env.StoreFile());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Appends a value whose quote is never closed, making the last line the damaged one.
    file.write("\"Skin\"=\"unterminated\n");
    file.close();
    const QByteArray stored = ReadAll(m_env.StoreFile());
    // The count of '\n' equals the number of lines, so it is the 1-based number of the appended
    // last line.
    const qsizetype damagedLine = stored.count('\n');  // the appended one, the last

    // The output settings written before the damaged line still read back whole, and neither the
    // reads nor the health check change the file.
    EXPECT_EQ(ReadOutputSettings(), settings);
    const TSettingsHealth health = CheckSettingsStore();
    EXPECT_EQ(health.State, tplatform::TStoreState::Damaged);
    // A damaged store must not be overwritten with defaults.
    EXPECT_FALSE(health.MayWriteDefaults());
    EXPECT_EQ(SettingsProblemLine(health).toStdString(),
              QStringLiteral("the settings file %1 has damaged lines (%2); their values are "
                             "ignored, the other settings are used")
                  .arg(m_env.StoreFile())
                  .arg(damagedLine)
                  .toStdString());
    EXPECT_EQ(ReadAll(m_env.StoreFile()), stored);
}

// A file that is no settings file gives the defaults and stays as it is until the user changes
// a setting, which replaces it and keeps it beside.
TEST_F(SettingsStore, ForeignFileReadsAsDefaultsUntilTheUserWrites) {
    // Binary bytes around a line that looks like a valid value; the file as a whole is rejected,
    // so HideTray still reads as false.
    const QByteArray foreign("\x89PNG\r\n\x1a\n\"HideTray\"=dword:00000001\n\xff\xfe");
    ASSERT_TRUE(WriteAll(m_env.StoreFile(), foreign));
    EXPECT_FALSE(RegReadBool(SettingNames::HideTray));
    EXPECT_TRUE(IsAboutNow(RegReadDate(SettingNames::LastUpdate)));
    EXPECT_EQ(ReadAll(m_env.StoreFile()), foreign);  // never truncated by a read
    const TSettingsHealth health = CheckSettingsStore();
    EXPECT_FALSE(health.Readable());
    EXPECT_TRUE(SettingsProblemMessage(health).contains(m_env.StoreFile()));
    EXPECT_TRUE(SettingsProblemLine(health).contains(QStringLiteral("not a settings file")));

    // The first real write replaces the foreign file and keeps the old bytes beside it, under the
    // name with ".damaged" added.
    ASSERT_TRUE(RegWriteBool(SettingNames::SaveBackUp, true));
    EXPECT_TRUE(RegReadBool(SettingNames::SaveBackUp));
    EXPECT_EQ(ReadAll(m_env.StoreFile() + QStringLiteral(".damaged")), foreign);
}

// Four threads each write eight names of their own, for example "T2_5" = 2005; after the joins,
// all 32 values must be present, so no write may undo another's.
TEST_F(SettingsStore, ConcurrentThreadsLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kValues = 8;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kValues; ++i)
                RegWriteInteger(QStringLiteral("T%1_%2").arg(t).arg(i), t * 1000 + i);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kValues; ++i)
            EXPECT_EQ(RegReadInteger(QStringLiteral("T%1_%2").arg(t).arg(i)), t * 1000 + i);
}

// TESSARY_STORE_WRITER is the path of a helper program, run twice with the prefixes A and B while
// this process writes the C names, so three processes write the store at once.
TEST_F(SettingsStore, ConcurrentProcessesLoseNothing) {
    constexpr int kValues = 12;
    const QString helper = QStringLiteral(TESSARY_STORE_WRITER);
    QProcess first;
    QProcess second;
    first.start(helper, {QStringLiteral("A"), QString::number(kValues)});
    second.start(helper, {QStringLiteral("B"), QString::number(kValues)});
    for (int i = 0; i < kValues; ++i)
        ASSERT_TRUE(RegWriteInteger(QStringLiteral("C_%1").arg(i), i));
    // A timeout of -1 waits for as long as the helper takes.
    ASSERT_TRUE(first.waitForFinished(-1));
    ASSERT_TRUE(second.waitForFinished(-1));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
    // Every name from every writer must hold its index, for example "B_7" = 7.
    for (const char* prefix : {"A", "B", "C"})
        for (int i = 0; i < kValues; ++i)
            EXPECT_EQ(RegReadInteger(QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(i)), i)
                << prefix << i;
}

// Blanks are trimmed and a negative number is kept; empty text, letters, a trailing unit and an
// overflowing number all give the default side of 1000.
TEST(ResizeSide, TextOrDefault) {
    const std::pair<const char*, int> cases[] = {
        {"", 1000},     {"abc", 1000}, {"800", 800},          {" 640 ", 640},
        {"12px", 1000}, {"-5", -5},    {"99999999999", 1000},
    };
    for (const auto& [text, side] : cases)
        EXPECT_EQ(ResizeSideFromText(QString::fromLatin1(text)), side) << text;
}

// OLE dates count days from 1899-12-30 with the fraction as the time of day, so -1.25 is one day
// before, at 06:00, and 45352.75 is 2024-03-01 at 18:00.
TEST(OleDate, KnownDates) {
    const struct {
        double ole;
        QDateTime local;
    } cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {45352.75, QDateTime(QDate(2024, 3, 1), QTime(18, 0))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromOleDate(c.ole), c.local) << c.ole;
        EXPECT_DOUBLE_EQ(ToOleDate(c.local), c.ole) << c.ole;
    }
    // NaN and a value far beyond any real date give no date at all.
    EXPECT_EQ(FromOleDate(std::nan("")), std::nullopt);
    EXPECT_EQ(FromOleDate(1e300), std::nullopt);
    // 5.9999999999 falls short of day 6 by under a millisecond and rounds up to midnight of
    // 1900-01-05.
    EXPECT_EQ(FromOleDate(5.9999999999), QDateTime(QDate(1900, 1, 5), QTime(0, 0)));
}

}  // namespace
