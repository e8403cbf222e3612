// One instance per user: the hand-over between real processes, a crashed primary, and the
// messages a primary must ignore.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>

#include "TCopyData.h"
#include "TPlatform.h"
#include "TTestEnvironment.h"

namespace {

// SocketPath builds the primary's socket file name from this instance name in the runtime folder.
const std::u16string kName = u"TsrykW9wmnj398rf8s8";

class SingleInstance : public ::testing::Test {
protected:
    SingleInstance() { TTestEnvironment::App(); }

    // Starts the helper as the primary and waits until it listens.
    static void StartPrimary(QProcess& process) {
        process.start(QStringLiteral(TESSARY_INSTANCE_HELPER), {QStringLiteral("primary")});
        // The helper prints "ready" once it listens. Waiting for that line keeps a secondary
        // started right afterwards from racing the primary's start.
        ASSERT_EQ(NextLine(process), QStringLiteral("ready"));
    }

    // Blocks with no timeout until a whole line is available and returns it trimmed. An empty
    // string means the output ended first, for example because the process exited.
    static QString NextLine(QProcess& process) {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(-1)) return QString();
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    static int RunSecondary(const QString& argument) {
        QProcess process;
        process.start(QStringLiteral(TESSARY_INSTANCE_HELPER),
                      {QStringLiteral("secondary"), argument});
        process.waitForFinished(-1);
        // A crash maps to -1, which no tested exit code uses. 0 means the argument was handed
        // over.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The primary is ended through the same hand-over path: a secondary passes "quit", the primary
    // echoes it and is then expected to exit with code 0.
    static void Quit(QProcess& primary) {
        EXPECT_EQ(RunSecondary(QStringLiteral("quit")), 0);
        EXPECT_EQ(NextLine(primary), QStringLiteral("received:quit"));
        primary.waitForFinished(-1);
        EXPECT_EQ(primary.exitCode(), 0);
    }

    QString SocketPath() const {
        return m_env.RuntimeDir() + u'/' + QString::fromStdU16String(kName) +
               QStringLiteral(".socket");
    }

    TTestEnvironment m_env;
};

TEST_F(SingleInstance, SecondStartHandsItsArgumentOver) {
    QProcess primary;
    StartPrimary(primary);
    const QString project = QStringLiteral("/home/пользователь/Мой проект.TSRY");
    EXPECT_EQ(RunSecondary(project), 0);
    EXPECT_EQ(NextLine(primary), QStringLiteral("received:") + project);
    EXPECT_EQ(RunSecondary(QString()), 0);  // no argument: an empty text
    EXPECT_EQ(NextLine(primary), QStringLiteral("received:"));
    Quit(primary);
}

TEST_F(SingleInstance, WithoutAPrimaryTheFirstStartBecomesIt) {
    // With no primary running, the helper's secondary mode is expected to end with code 3 rather
    // than the 0 of a hand-over.
    EXPECT_EQ(RunSecondary(QStringLiteral("x")), 3);
}

TEST_F(SingleInstance, CrashedPrimaryDoesNotBlockTheNextStart) {
    QProcess crashed;
    StartPrimary(crashed);
    // On Unix, kill sends SIGKILL, so no handler of the helper runs.
    crashed.kill();  // no clean-up: lock and socket files stay behind
    crashed.waitForFinished(-1);
    // The stale socket file is confirmed to exist, so the next primary must cope with it rather
    // than starting from a clean folder.
    ASSERT_TRUE(QFile::exists(SocketPath()));

    QProcess primary;
    StartPrimary(primary);
    EXPECT_EQ(RunSecondary(QStringLiteral("/p.TSRY")), 0);
    EXPECT_EQ(NextLine(primary), QStringLiteral("received:/p.TSRY"));
    Quit(primary);
}

// Sends raw bytes to the primary in this process and lets the event loop run until the primary
// has answered or dropped the connection; returns what it answered.
QByteArray SendRaw(const QString& path, const QByteArray& bytes, bool closeAfterSending) {
    QLocalSocket socket;
    QEventLoop loop;
    // Quitting the loop on disconnect lets exec return when the primary drops the connection, or
    // when our own disconnect completes.
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    socket.connectToServer(path);
    // A failed connect returns a marker text that no expectation matches, so the comparison fails
    // visibly.
    if (!socket.waitForConnected()) return "not connected";
    socket.write(bytes);
    socket.flush();
    if (closeAfterSending) socket.disconnectFromServer();
    // The loop runs only while still connected. Otherwise exec would wait for a disconnected
    // signal that was already emitted.
    if (socket.state() != QLocalSocket::UnconnectedState) loop.exec();
    // Whatever the primary wrote before the connection ended. Empty means it gave no reply.
    return socket.readAll();
}

QByteArray Raw(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

TEST_F(SingleInstance, MalformedMessagesAreIgnored) {
    tplatform::TSingleInstance instance(kName);
    // This test process becomes the primary itself, so raw bytes can be sent to it directly
    // through SendRaw.
    ASSERT_TRUE(instance.TryBecomePrimary());
    std::vector<std::u16string> received;
    ASSERT_TRUE(instance.Listen([&](const std::u16string& text) { received.push_back(text); }));

    const QByteArray valid = Raw(tplatform::EncodeCopyData(u"ab"));
    QByteArray oversized = valid;
    // Changing byte 10 makes the declared length far exceed the bytes actually sent.
    oversized[10] = '\x7f';  // cbData far beyond any path
    QByteArray embeddedNull = Raw(tplatform::EncodeCopyData(std::u16string(u"ab\0cd", 5)));

    // These four malformed messages are expected to get no reply: the message cut after 7 bytes,
    // cut after 14 bytes, the oversized length, and the trailing extra bytes. With
    // closeAfterSending false, the primary itself must close the connection to end SendRaw's loop.
    EXPECT_EQ(SendRaw(SocketPath(), valid.left(7), true), QByteArray());
    EXPECT_EQ(SendRaw(SocketPath(), valid.left(14), true), QByteArray());
    EXPECT_EQ(SendRaw(SocketPath(), oversized, false), QByteArray());
    EXPECT_EQ(SendRaw(SocketPath(), valid + "extra", false), QByteArray());
    // The text with an embedded null character is answered with the single byte 1.
    EXPECT_EQ(SendRaw(SocketPath(), embeddedNull, false), QByteArray(1, '\x01'));

    // A real second start still gets through afterwards.
    QProcess secondary;
    QEventLoop loop;
    // The secondary is awaited through an event loop, not waitForFinished. The primary lives in
    // this process and needs the loop running to accept and answer the connection.
    QObject::connect(&secondary, &QProcess::finished, &loop, &QEventLoop::quit);
    secondary.start(QStringLiteral(TESSARY_INSTANCE_HELPER),
                    {QStringLiteral("secondary"), QStringLiteral("/ok.TSRY")});
    loop.exec();
    EXPECT_EQ(secondary.exitCode(), 0);
    // Exactly two texts are expected: one "ab" from the raw messages above and the helper's path.
    // So the callback must not receive any of the other raw messages.
    EXPECT_EQ(received, (std::vector<std::u16string>{u"ab", u"/ok.TSRY"}));
}

}  // namespace
