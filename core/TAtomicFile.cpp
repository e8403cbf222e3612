#include "TAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#else
#include <QSaveFile>
#endif

namespace {

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

QString NotRegularFile() {
    return QStringLiteral("not a regular file");
}

TPublishResult Refused(const QString& text) {
    return {TPublishOutcome::Failed, text};
}

#ifdef Q_OS_UNIX

// The system's own words ("No space left on device"), never a generic "Unknown error".
TPublishResult SystemFailure(int code) {
    return Refused(qt_error_string(code));
}

// The mode a plain new file gets (0666 less the umask): mkstemp's 0600 would hide results from
// everybody else. The umask is read without setting it, which other threads could notice.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        mode_t mask = 022;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (!line.startsWith("Umask:")) continue;
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) mask = mode_t(value);
            }
        }
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// Whether `path` still names the file open as `fd`.
bool NameHolds(const QByteArray& path, int fd) {
    struct stat byName {};
    struct stat byHandle {};
    return ::lstat(path.constData(), &byName) == 0 && ::fstat(fd, &byHandle) == 0 &&
           byName.st_dev == byHandle.st_dev && byName.st_ino == byHandle.st_ino;
}

bool WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

// Durable before it gets its name; file systems that cannot sync say so with EINVAL.
bool Sync(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

bool RemoveIfStale(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // A live writer holds the lock; a name that changed hands meanwhile is not ours to remove.
    struct stat info {};
    const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 && NameHolds(path, fd);
    const bool removed = stale && ::unlink(path.constData()) == 0;
    ::close(fd);
    return removed;
}

#endif

}  // namespace

bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error) {
    return WriteFileAtomically(path, bytes, TMissingFolder::Fail, error);
}

bool WriteFileAtomically(const QString& path, QByteArrayView bytes, TMissingFolder folder,
                         QString* error) {
    if (folder == TMissingFolder::Create) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            return Fail(error, QStringLiteral("Cannot create the folder ") + parent);
    }
    // A link the user made (a settings file kept elsewhere) stays a link: its file is replaced.
    const QFileInfo info(path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    TPendingFile file;
    if (!file.Write(target, bytes, error)) return false;
    const TPublishResult published = file.Publish(target, TPublishMode::Replace);
    if (published.Outcome != TPublishOutcome::Published) return Fail(error, published.Error);
    return true;
}

bool IsPendingTemporaryName(const QString& fileName) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\..+\.tessary-[A-Za-z0-9]{6}\.tmp$)"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(fileName).hasMatch();
}

TPendingFile::~TPendingFile() {
    Discard();
}

#ifdef Q_OS_UNIX

bool TPendingFile::Write(const QString& path, QByteArrayView bytes, QString* error) {
    Discard();
    const QFileInfo info(path);
    // The name is shortened so that the temporary's name stays within the system's limit.
    const QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName().left(64) +
                          QStringLiteral(".tessary-XXXXXX.tmp"));
    // Between creation and lock, another run's clean-up may take the new file for a stale one
    // and remove it: then it is made again.
    for (int attempt = 0; attempt < 3 && m_fd < 0; ++attempt) {
        QByteArray name = pattern;
        const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
        if (fd < 0) return Fail(error, qt_error_string(errno));
        // Where the file system has no locks, nobody else can lock it either: it stays safe.
        ::flock(fd, LOCK_EX);
        if (NameHolds(name, fd)) {
            m_fd = fd;
            m_tempPath = name;
        } else {
            ::close(fd);
        }
    }
    if (m_fd < 0)
        return Fail(error,
                    QStringLiteral("cannot keep a temporary file in ") + info.absolutePath());
    if (!WriteAll(m_fd, bytes) || ::fchmod(m_fd, NewFileMode()) != 0 || !Sync(m_fd)) {
        const int code = errno;
        Discard();
        return Fail(error, qt_error_string(code));
    }
    return true;
}

TPublishResult TPendingFile::Publish(const QString& path, TPublishMode mode) {
    if (m_fd < 0 || m_tempPath.isEmpty()) return Refused(QStringLiteral("nothing to publish"));
    const QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (mode == TPublishMode::NeverReplace) {
        if (exists) return {TPublishOutcome::Exists, {}};
        return Claim(target);
    }
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        return Refused(NotRegularFile());
    if (exists && S_ISREG(existing.st_mode)) ::fchmod(m_fd, existing.st_mode & 07777);
    if (::rename(m_tempPath.constData(), target.constData()) != 0) return SystemFailure(errno);
    m_tempPath.clear();
    Discard();
    return {TPublishOutcome::Published, {}};
}

TPublishResult TPendingFile::Claim(const QByteArray& target) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, m_tempPath.constData(), AT_FDCWD, target.constData(),
                    RENAME_NOREPLACE) == 0) {
        m_tempPath.clear();
        Discard();
        return {TPublishOutcome::Published, {}};
    }
    if (errno == EEXIST) return {TPublishOutcome::Exists, {}};
    // Older kernels and some file systems (network, FUSE) do not know the flag.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return SystemFailure(errno);
#endif
    return ClaimByLink(target);
}

TPublishResult TPendingFile::ClaimByLink(const QByteArray& target) {
    if (::link(m_tempPath.constData(), target.constData()) == 0) {
        ::unlink(m_tempPath.constData());
        m_tempPath.clear();
        Discard();
        return {TPublishOutcome::Published, {}};
    }
    if (errno == EEXIST) return {TPublishOutcome::Exists, {}};
    if (errno != EPERM && errno != EOPNOTSUPP) return SystemFailure(errno);
    // No hard links here (FAT, some shares): the name is claimed by creating it, then the bytes
    // are renamed over the claim. A kill in between leaves an empty file, never a partial one.
    const int claim =
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode());
    if (claim < 0)
        return errno == EEXIST ? TPublishResult{TPublishOutcome::Exists, {}} : SystemFailure(errno);
    ::close(claim);
    if (::rename(m_tempPath.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(target.constData());
        return SystemFailure(code);
    }
    m_tempPath.clear();
    Discard();
    return {TPublishOutcome::Published, {}};
}

void TPendingFile::Discard() {
    if (m_fd < 0) return;
    // Removed while still locked, so no clean-up can mistake a half-removed file for its own.
    if (!m_tempPath.isEmpty()) ::unlink(m_tempPath.constData());
    ::close(m_fd);
    m_fd = -1;
    m_tempPath.clear();
}

int RemoveStaleTemporaries(const QString& folder) {
    if (folder.isEmpty()) return 0;  // QDir would take it for the current folder
    const QDir dir(folder);
    int removed = 0;
    const QStringList names = dir.entryList({QStringLiteral(".*.tessary-*.tmp")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (IsPendingTemporaryName(name) && RemoveIfStale(QFile::encodeName(dir.filePath(name))))
            ++removed;
    return removed;
}

#else

// Elsewhere the bytes wait in memory and QSaveFile does the temporary and the rename. The
// NeverReplace check is not atomic there.
bool TPendingFile::Write(const QString&, QByteArrayView bytes, QString*) {
    m_bytes = bytes.toByteArray();
    m_written = true;
    return true;
}

TPublishResult TPendingFile::Publish(const QString& path, TPublishMode mode) {
    if (!m_written) return Refused(QStringLiteral("nothing to publish"));
    const QFileInfo info(path);
    if (mode == TPublishMode::NeverReplace && (info.exists() || info.isSymLink()))
        return {TPublishOutcome::Exists, {}};
    if (info.exists() && !info.isFile()) return Refused(NotRegularFile());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return Refused(file.errorString());
    if (file.write(m_bytes) != m_bytes.size() || !file.commit()) return Refused(file.errorString());
    Discard();
    return {TPublishOutcome::Published, {}};
}

void TPendingFile::Discard() {
    m_bytes.clear();
    m_written = false;
}

int RemoveStaleTemporaries(const QString&) {
    return 0;
}

#endif
