/*
 * Reads a whole regular file into memory under a byte limit and reports any refusal as a
 * TFileProblem with text the user can act on. On Unix it checks the path with stat first and
 * refuses anything that is not a regular file or is already over the limit. It then opens the file
 * non-blocking, checks the open descriptor again and reads it in chunks; TFileDescriptor closes
 * the descriptor on every return. On other systems it checks with QFile and QFileInfo and makes
 * one bounded read.
 */
#include "TRegularFile.h"

#include <QFile>
#include <QFileInfo>

#include "TFileDescriptor.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

TFileBytes Failure(TFileProblem problem, const QString& error) {
    TFileBytes result;
    result.Problem = problem;
    result.Error = error;
    return result;
}

TFileBytes NotRegular() {
    return Failure(TFileProblem::NotRegular, QStringLiteral("not a regular file"));
}

TFileBytes TooLarge(qint64 maxSize) {
    return Failure(TFileProblem::TooLarge, QStringLiteral("larger than %1 bytes").arg(maxSize));
}

#ifdef Q_OS_UNIX

// ENOENT alone maps to Missing, so a missing settings file can be told apart from a refusal such
// as EACCES, which becomes SystemError.
TFileBytes SystemFailure(int error) {
    if (error == ENOENT)
        return Failure(TFileProblem::Missing, QString::fromLocal8Bit(strerror(error)));
    return Failure(TFileProblem::SystemError, QString::fromLocal8Bit(strerror(error)));
}

// Reads 64 KiB chunks until read returns 0. A call interrupted by a signal (EINTR) is retried, and
// any other error fails the whole read.
TFileBytes ReadAll(int fd, qint64 maxSize) {
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return SystemFailure(errno);
        if (got == 0) break;
        bytes.append(buffer, got);
        // The limit is checked after each chunk, so a file that grew after stat is still cut off.
        // With maxSize 100000, the second chunk brings the total to 131072 and the read fails as
        // TooLarge.
        if (bytes.size() > maxSize) return TooLarge(maxSize);
    }
    TFileBytes result;
    result.Bytes = std::move(bytes);
    return result;
}

#endif

}  // namespace

TFileBytes ReadRegularFile(const QString& path, qint64 maxSize) {
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Looked at before opening: opening a FIFO or some devices may wait or have effects.
    if (::stat(name.constData(), &info) != 0) return SystemFailure(errno);
    if (!S_ISREG(info.st_mode)) return NotRegular();
    if (info.st_size > maxSize) return TooLarge(maxSize);
    // Non-blocking and checked again: the path may have been replaced since the look.
    const TFileDescriptor fd(
        ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) return SystemFailure(errno);
    if (::fstat(fd.Get(), &info) != 0) return SystemFailure(errno);
    if (!S_ISREG(info.st_mode)) return NotRegular();
    return ReadAll(fd.Get(), maxSize);
#else
    QFile file(path);
    if (!file.exists()) return Failure(TFileProblem::Missing, QStringLiteral("not found"));
    if (!QFileInfo(path).isFile()) return NotRegular();
    if (!file.open(QIODevice::ReadOnly))
        return Failure(TFileProblem::SystemError, file.errorString());
    // Asking for one byte past the limit is what reveals an oversized file: with maxSize 10, an
    // 11-byte result means the file held more than 10.
    QByteArray bytes = file.read(maxSize + 1);
    if (bytes.size() > maxSize) return TooLarge(maxSize);
    TFileBytes result;
    result.Bytes = std::move(bytes);
    return result;
#endif
}
