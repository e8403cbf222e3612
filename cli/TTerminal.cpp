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
#include <unistd.h>
#endif

namespace {

void Write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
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
    // Byte by byte from the descriptor, with no buffering of our own: an interrupted wait
    // (EINTR) must end the question rather than be retried.
    QByteArray line;
    for (;;) {
        char c = 0;
        const auto got = read(0, &c, 1);
        if (got < 0 && errno == EINTR) return std::nullopt;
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
