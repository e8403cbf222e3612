#pragma once

// An exclusive advisory lock (flock) on a lock file, held until the object goes. The system
// releases it when the holder dies, so a crashed writer never blocks the next one, and a
// waiter wakes the moment the lock is free. The lock file itself stays in place: removing it
// would let two writers lock different files.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cerrno>

namespace tplatform {

class TFileLock {
public:
    explicit TFileLock(const QString& path) {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) return;
        int result = 0;
        do {
            result = ::flock(m_fd, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        if (result != 0) Release();
    }
    ~TFileLock() { Release(); }

    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    bool IsLocked() const { return m_fd >= 0; }

private:
    void Release() {
        if (m_fd >= 0) ::close(m_fd);  // closing drops the lock
        m_fd = -1;
    }

    int m_fd = -1;
};

}  // namespace tplatform
