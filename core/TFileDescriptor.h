#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>

// An open file descriptor, closed on every path out of the scope that opened it.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : m_fd(fd) {}
    ~TFileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};
#endif
