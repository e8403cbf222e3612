// One instance per user on Linux. The first process to hold a lock file in the user's private
// runtime folder is the primary; it listens on a local socket beside the lock. A later process
// connects, sends the WM_COPYDATA payload and waits for the primary's one-byte reply, which
// comes once the argument has been handled. The runtime folder is the user's own (mode 0700),
// the socket is made user-only, and the primary also checks the peer's user id, so no other
// user can hand anything over. A crashed primary leaves a lock whose owner is dead, which
// QLockFile treats as stale, and a socket file, which the next primary removes before listening.

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <utility>
#include <vector>

#include "TCopyData.h"
#include "TPlatform.h"
#include "TQtText.h"

namespace tplatform {

namespace {

constexpr char kHandled = 1;

QString RuntimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool PeerIsSameUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == geteuid();
}

// Collects one hand-over from a connected peer and answers it once handled.
void ServeConnection(QLocalSocket* socket, const TSingleInstance::TReceiver& receiver) {
    auto handled = std::make_shared<bool>(false);
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, receiver, handled] {
        if (*handled) return;
        const QByteArray bytes = socket->peek(kCopyDataHeaderSize + kCopyDataMaxText + 1);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        const std::span<const std::uint8_t> view(data, static_cast<std::size_t>(bytes.size()));
        const auto header = DecodeCopyDataHeader(view);
        if (!header) {
            if (bytes.size() >= static_cast<qsizetype>(kCopyDataHeaderSize)) socket->abort();
            return;  // oversized, or the header is still on its way
        }
        const std::size_t whole = kCopyDataHeaderSize + header->cbData;
        if (view.size() < whole) return;
        if (view.size() > whole) {
            socket->abort();
            return;
        }
        *handled = true;
        const auto argument = DecodeCopyData(view);
        QPointer<QLocalSocket> guard(socket);
        if (argument) receiver(*argument);
        if (!guard) return;
        socket->write(&kHandled, 1);
        socket->flush();
        socket->disconnectFromServer();
    });
}

}  // namespace

struct TSingleInstance::TImpl {
    explicit TImpl(const QString& base)
        : usable(!base.isEmpty()),
          lock(base + QStringLiteral(".lock")),
          socketPath(base + QStringLiteral(".socket")) {}

    bool usable;  // false without a private runtime folder
    QLockFile lock;
    QString socketPath;
    std::unique_ptr<QLocalServer> server;
    bool primary = false;
};

TSingleInstance::TSingleInstance(std::u16string name) : m_name(std::move(name)) {
    const QString folder = RuntimeFolder();
    const QString base = folder.isEmpty() ? QString() : folder + u'/' + ToQString(m_name);
    m_impl = std::make_unique<TImpl>(base);
    m_impl->lock.setStaleLockTime(0);  // only a dead owner makes the lock stale
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::TryBecomePrimary() {
    if (m_impl->primary) return true;
    // Without a private runtime folder there is no way to tell; run rather than refuse.
    if (!m_impl->usable) return true;
    if (m_impl->lock.tryLock(0)) {
        m_impl->primary = true;
        return true;
    }
    // A lock file that cannot be made is no sign of another instance either.
    return m_impl->lock.error() != QLockFile::LockFailedError;
}

bool TSingleInstance::Listen(TReceiver receiver) {
    if (!m_impl->primary || m_impl->server) return false;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_impl->socketPath);  // left behind by a crashed primary
    if (!server->listen(m_impl->socketPath)) return false;
    QLocalServer* raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, raw, [raw, receiver = std::move(receiver)] {
        while (QLocalSocket* socket = raw->nextPendingConnection()) {
            if (!PeerIsSameUser(*socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            ServeConnection(socket, receiver);
        }
    });
    m_impl->server = std::move(server);
    return true;
}

bool TSingleInstance::SendToPrimary(std::u16string_view argument) {
    if (!m_impl->usable) return false;
    QLocalSocket socket;
    socket.connectToServer(m_impl->socketPath);
    if (!socket.waitForConnected()) return false;
    const std::vector<std::uint8_t> message = EncodeCopyData(argument);
    socket.write(reinterpret_cast<const char*>(message.data()),
                 static_cast<qint64>(message.size()));
    // The primary answers once the argument has been handled, however long that takes.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(-1)) return false;
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState)
        socket.waitForReadyRead(-1);
    char reply = 0;
    return socket.read(&reply, 1) == 1 && reply == kHandled;
}

}  // namespace tplatform
