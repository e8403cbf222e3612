// The update check: when it is due, what it downloads, and what it offers.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLocale>

#include "KelvoConsts.h"
#include "OtherFunc.h"
#include "TDownLoader.h"
#include "TSettingsValues.h"
#include "TTestEnvironment.h"
#include "TTestHttpServer.h"
#include "Updates.h"

using testing_tessary::ReadAll;
using testing_tessary::WriteAll;

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;

// Due means six whole days apart in either direction: a clock set back 7 days counts, but 5 days
// 23 hours does not.
TEST(UpdateDue, SixWholeDaysEitherWay) {
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    const std::pair<qint64, bool> cases[] = {
        {0, false},         {5 * kDay, false}, {5 * kDay + 23 * kHour, false},
        {6 * kDay, true},   {30 * kDay, true}, {-7 * kDay, true},  // clock set back
        {-5 * kDay, false},
    };
    for (const auto& [ago, due] : cases)
        EXPECT_EQ(IsUpdateCheckDue(now.addSecs(-ago), now), due) << ago;
}

// With no stored LastUpdate the check is not due, and the read stores now; a stamp 6 days old then
// makes it due.
TEST(UpdateDue, FirstStartNeverChecksAndStartsTheClock) {
    TTestEnvironment env;
    EXPECT_FALSE(IsUpdateCheckDue());
    EXPECT_TRUE(ReadAll(env.StoreFile()).contains("\"LastUpdate\"=hex:"));
    ASSERT_TRUE(RegWriteDate(SettingNames::LastUpdate, QDateTime::currentDateTime().addDays(-6)));
    EXPECT_TRUE(IsUpdateCheckDue());
}

TEST(UpdateVersion, NumbersWithADot) {
    // A German default locale uses a decimal comma; parsing must still take only the dot, so "2,1"
    // gives the default 1.0.
    QLocale::setDefault(QLocale(QLocale::German));  // a comma locale must not matter
    const std::pair<const char*, double> cases[] = {
        {"2.0", 2.0}, {"2.01", 2.01}, {"10", 10.0}, {" 2.1 ", 2.1}, {"2,1", 1.0},
        {"abc", 1.0}, {"", 1.0},      {"inf", 1.0}, {"nan", 1.0},   {"1e1", 10.0},
    };
    // Infinity, NaN, letters and empty text all give 1.0, while exponent notation is accepted; the
    // C locale is restored afterwards for the other tests.
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(ParseVersionNumber(QString::fromLatin1(text)), value) << text;
    QLocale::setDefault(QLocale::c());
}

// The separator joins the lines of an offer, as the expected messages below build them.
const QString kBreak = QStringLiteral("\n\r");

TEST(UpdateOffer, OnlyForAHigherVersion) {
    const QString head = QStringLiteral("На сайте доступна новая версия программы (");
    const QString question = QStringLiteral("Вы хотите обновить программу?");
    const struct {
        QStringList lines;
        std::optional<QString> message;
    } cases[] = {
        {{}, std::nullopt},
        {{QStringLiteral("2.0"), QStringLiteral("a")}, std::nullopt},
        {{QStringLiteral("1.9")}, std::nullopt},
        {{QStringLiteral("letters")}, std::nullopt},
        {{QStringLiteral("2.01"), QStringLiteral("Новое:"), QStringLiteral("- b"),
          QStringLiteral("- c"), QStringLiteral("- d"), QStringLiteral("ignored")},
         head + QStringLiteral("2.01)") + kBreak + QStringLiteral("Новое:") + kBreak +
             QStringLiteral("- b") + kBreak + QStringLiteral("- c") + kBreak +
             QStringLiteral("- d") + kBreak + question},
        {{QStringLiteral("10")}, head + QStringLiteral("10)") + kBreak + question},
        {{QStringLiteral("3"), QStringLiteral("x")},
         head + QStringLiteral("3)") + kBreak + QStringLiteral("x") + kBreak + question},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateOfferMessage(c.lines, QStringLiteral("2.0")), c.message)
            << c.lines.join(u'|').toStdString();
}

// Lines split at CRLF, LF or CR with no empty last line; a UTF-8 BOM is skipped, and bytes that
// are not UTF-8 are read as Windows-1251.
TEST(UpdateFile, LinesAndEncodings) {
    TTestEnvironment env;
    const QString path = env.Root() + QStringLiteral("/updates.txt");
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"2.1\r\nA\nB\rC\r\n", {u"2.1"_s, u"A"_s, u"B"_s, u"C"_s}},
        {"\xEF\xBB\xBF"
         "2.1\n\xD0\x96",
         {u"2.1"_s, u"Ж"_s}},
        {"2.1\n\xC6", {u"2.1"_s, u"Ж"_s}},  // Windows-1251
        {"", {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteAll(path, c.bytes));
        EXPECT_EQ(ReadUpdateLines(path), c.lines) << c.bytes.toHex().toStdString();
    }
    EXPECT_TRUE(ReadUpdateLines(path + QStringLiteral(".missing")).isEmpty());
}

class UpdateCheck : public ::testing::Test {
protected:
    UpdateCheck() { TTestEnvironment::App(); }

    // Runs one check against `server` and returns the offers it made.
    QStringList RunCheck(const TTestHttpServer& server) {
        // The environment variable points the check at the local server in place of the real site.
        m_env.Set(KelvoConsts::SiteEnvironmentVariable, server.Base());
        QStringList offers;
        QObject context;
        QEventLoop loop;
        TDownLoader* worker =
            StartUpdateCheck(&context, [&](const QString& message) { offers << message; });
        QObject::connect(worker, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();  // the worker is freed after its end handler has run
        return offers;
    }

    // The file where the check keeps what it downloaded.
    QByteArray LocalCopy() const { return ReadAll(UpdatesLocalCopy()); }

    TTestEnvironment m_env;
};

TEST_F(UpdateCheck, NewerVersionIsOffered) {
    const QByteArray body = "2.5\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\n";
    TTestHttpServer server(200, body);
    const QStringList offers = RunCheck(server);
    // Exactly one request, for /updates.txt; the body is saved unchanged, one offer is made, and
    // LastUpdate is stamped with now.
    EXPECT_EQ(server.Paths(), QStringList{QStringLiteral("/updates.txt")});
    EXPECT_EQ(LocalCopy(), body);
    ASSERT_EQ(offers.size(), 1);
    EXPECT_TRUE(
        offers[0].startsWith(QStringLiteral("На сайте доступна новая версия программы (2.5)")));
    EXPECT_LT(
        std::llabs(RegReadDate(SettingNames::LastUpdate).secsTo(QDateTime::currentDateTime())), 60);
}

// A file holding only the version gives the offer with nothing between the head and the question.
TEST_F(UpdateCheck, ShortFileOffersTheLinesThereAre) {
    TTestHttpServer server(200, "3.0\n");
    EXPECT_EQ(RunCheck(server),
              QStringList{QStringLiteral("На сайте доступна новая версия программы (3.0)\n\r"
                                         "Вы хотите обновить программу?")});
}

TEST_F(UpdateCheck, FailuresLeaveAnEmptyCopyAndNoOffer) {
    const struct {
        const char* what;
        int status;
        QByteArray body;
        QByteArray copy;
    } cases[] = {
        {"error status", 404, "9.9\nnot found page", ""},
        {"too large", 200, "9.9\n" + QByteArray(TDownLoader::kMaxBytes, 'x'), ""},
        {"same version", 200, "2.0\n", "2.0\n"},
    };
    for (const auto& c : cases) {
        // Each case starts from an older copy and a check that is due, so an empty copy afterwards
        // shows the old copy was cleared and not offered again.
        ASSERT_TRUE(WriteAll(UpdatesLocalCopy(), "9.9\nan older copy"));
        ASSERT_TRUE(
            RegWriteDate(SettingNames::LastUpdate, QDateTime::currentDateTime().addDays(-9)));
        TTestHttpServer server(c.status, c.body);
        EXPECT_TRUE(RunCheck(server).isEmpty()) << c.what;
        EXPECT_EQ(LocalCopy(), c.copy) << c.what;
        EXPECT_FALSE(IsUpdateCheckDue()) << c.what;  // stamped whatever happened
    }
}

TEST_F(UpdateCheck, UnreachableSiteIsSilent) {
    // The probe takes a free port and closes it at the end of the block, so connecting to that
    // port is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    m_env.Set(KelvoConsts::SiteEnvironmentVariable,
              QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    QStringList offers;
    QEventLoop loop;
    // No context object is given here; an unreachable site gives no offer and leaves the local
    // copy empty.
    TDownLoader* worker =
        StartUpdateCheck(nullptr, [&](const QString& message) { offers << message; });
    QObject::connect(worker, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(offers.isEmpty());
    EXPECT_EQ(LocalCopy(), QByteArray());
}

}  // namespace
