#include "TTerminal.h"

#include <QByteArray>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define read _read
#else
#include <poll.h>
#include <unistd.h>
#endif

#include "TInterrupt.h"

namespace {

void Write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Waits until standard input has something to read; false when Ctrl+C came first. The signal
// may be handled by any thread, so the wait looks at the stop flag now and then instead of
// relying on the read being interrupted.
bool WaitForInput() {
#ifdef Q_OS_WIN
    return !Interrupted();
#else
    constexpr int kLookIntervalMs = 100;
    pollfd input{0, POLLIN, 0};
    for (;;) {
        if (Interrupted()) return false;
        const int ready = poll(&input, 1, kLookIntervalMs);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true;  // let the read report it
    }
#endif
}

}  // namespace

namespace TTerminal {

bool InputIsTerminal() {
    return isatty(0) != 0;
}
bool ErrorIsTerminal() {
    return isatty(2) != 0;
}

void PrintError(const QString& text) {
    Write(stderr, text);
}
void PrintOutput(const QString& text) {
    Write(stdout, text);
}

std::optional<QString> ReadLine() {
    // Byte by byte from the descriptor, with no buffering of our own, so that nothing typed
    // after the answer is swallowed.
    QByteArray line;
    for (;;) {
        if (!WaitForInput()) return std::nullopt;
        char c = 0;
        const auto got = read(0, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (line.isEmpty()) return std::nullopt;
            break;
        }
        if (c == '\n') break;
        line.append(c);
    }
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

}  // namespace TTerminal
