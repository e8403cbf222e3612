/*
 * Reads a whole picture file into memory, hands it to Share and reports why a read failed: not
 * found, not a regular file, or another failure with a message. On Unix the file is checked with
 * stat, opened non-blocking and checked again with fstat. It is then read to exactly the fstat
 * size and compared afterwards by size and modification time, so a file that changes during the
 * read is reported as changed. Elsewhere QFile does the reading with a size check. The sizeKnown
 * callback, if set, runs after the size is taken and before any bytes are read.
 */
#include "TPictureBytes.h"

#include <QFile>
#include <QFileInfo>

#include "TFileDescriptor.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

struct TReadState {
    TFileReadFailure& Failure;
    QString& Error;

    // Sets both outputs and returns false, so a failure can be returned in one line. ReadFile
    // calls it with None first to clear any earlier result.
    bool Fail(TFileReadFailure kind, const QString& text = {}) {
        Failure = kind;
        Error = text;
        return false;
    }
};

#ifdef Q_OS_UNIX

// The file counts as unchanged when its size and its modification time, to the nanosecond, are
// equal.
bool Unchanged(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Reads all of `bytes`; a file that ends sooner or goes on longer has changed since its size
// was taken.
bool ReadWhole(int fd, QByteArray& bytes, TReadState& state) {
    char* data = bytes.data();
    const std::size_t size = std::size_t(bytes.size());
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::read(fd, data + done, size - done);
        // An interrupted read is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return state.Fail(TFileReadFailure::Failed, qt_error_string(errno));
        // End of file before the expected size means the file shrank.
        if (n == 0) return state.Fail(TFileReadFailure::Failed, FileChangedText());
        done += std::size_t(n);
    }
    char more = 0;
    ssize_t n = 0;
    // One byte more than the size taken means the file grew.
    do n = ::read(fd, &more, 1);
    while (n < 0 && errno == EINTR);
    if (n < 0) return state.Fail(TFileReadFailure::Failed, qt_error_string(errno));
    if (n > 0) return state.Fail(TFileReadFailure::Failed, FileChangedText());
    return true;
}

bool ReadBytes(const QString& path, QByteArray& bytes, TReadState& state,
               const TPictureBytes::TSizeKnown& sizeKnown) {
    const QByteArray name = QFile::encodeName(path);
    // A device is not even opened: opening some has effects of its own.
    struct stat before {};
    // If stat fails, open runs anyway and reports the error.
    if (::stat(name.constData(), &before) == 0 && !S_ISREG(before.st_mode))
        return state.Fail(TFileReadFailure::NotRegularFile, NotRegularFileText());
    // With O_NONBLOCK, opening a FIFO put under the name after the stat does not block.
    const TFileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int code = errno;
        // A missing file, or a path through something that is not a directory, is NotFound with no
        // message.
        if (code == ENOENT || code == ENOTDIR) return state.Fail(TFileReadFailure::NotFound);
        return state.Fail(TFileReadFailure::Failed, qt_error_string(code));
    }
    // What was opened is what counts: the name may have been given to something else meanwhile.
    if (::fstat(fd.Get(), &before) != 0)
        return state.Fail(TFileReadFailure::Failed, qt_error_string(errno));
    if (!S_ISREG(before.st_mode))
        return state.Fail(TFileReadFailure::NotRegularFile, NotRegularFileText());
    if (sizeKnown) sizeKnown();
    // Left uninitialised; ReadWhole fills every byte or fails.
    bytes = QByteArray(qsizetype(before.st_size), Qt::Uninitialized);
    if (!ReadWhole(fd.Get(), bytes, state)) return false;
    struct stat after {};
    if (::fstat(fd.Get(), &after) != 0)
        return state.Fail(TFileReadFailure::Failed, qt_error_string(errno));
    if (!Unchanged(before, after)) return state.Fail(TFileReadFailure::Failed, FileChangedText());
    return true;
}

#else

bool ReadBytes(const QString& path, QByteArray& bytes, TReadState& state,
               const TPictureBytes::TSizeKnown& sizeKnown) {
    const QFileInfo info(path);
    if (!info.exists()) return state.Fail(TFileReadFailure::NotFound);
    if (!info.isFile()) return state.Fail(TFileReadFailure::NotRegularFile, NotRegularFileText());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return state.Fail(TFileReadFailure::Failed, file.errorString());
    const qint64 size = file.size();
    if (sizeKnown) sizeKnown();
    bytes = file.read(size);
    // A short read, or any byte left after the size, means the file changed during the read.
    if (bytes.size() != size || !file.read(1).isEmpty())
        return state.Fail(TFileReadFailure::Failed, FileChangedText());
    return true;
}

#endif

}  // namespace

bool TPictureBytes::ReadFile(const QString& path, TFileReadFailure& failure, QString& error,
                             const TSizeKnown& sizeKnown) {
    TReadState state{failure, error};
    state.Fail(TFileReadFailure::None);
    // An empty path counts as not found.
    if (path.isEmpty()) return state.Fail(TFileReadFailure::NotFound);
    QByteArray bytes;
    if (!ReadBytes(path, bytes, state, sizeKnown)) return false;
    Share(bytes);
    return true;
}
