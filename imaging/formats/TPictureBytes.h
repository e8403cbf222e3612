#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <functional>

#include "TPictureCodec.h"

// Why a picture file's bytes could not be had.
enum class TFileReadFailure { None, NotFound, NotRegularFile, Failed };

// The bytes of a picture for the readers: a file read whole into memory, or a caller's buffer,
// shared without a copy. Files are read, not mapped: a file cut short by someone else while a
// mapping of it is decoded kills the process, a read only fails this picture.
class TPictureBytes {
public:
    // Called once the file's size is known, before its bytes are read: lets a test change the
    // file at the worst moment.
    using TSizeKnown = std::function<void()>;

    // Reads the whole file. Anything but a regular file (a folder, a FIFO, a device) is refused
    // before a byte is read, and the file is opened without blocking, so a FIFO never holds the
    // caller up. A file that shrinks, grows or is rewritten during the read is refused too:
    // its bytes would be part old, part new. On failure `error` says why.
    bool ReadFile(const QString& path, TFileReadFailure& failure, QString& error,
                  const TSizeKnown& sizeKnown = {});

    void Share(const QByteArray& bytes) {
        m_bytes = bytes;
        m_view = {reinterpret_cast<const std::uint8_t*>(m_bytes.constData()),
                  std::size_t(m_bytes.size())};
    }

    TByteView View() const { return m_view; }
    // What a reader sees to recognise its format.
    TByteView Head() const { return {m_view.Data, std::min<std::size_t>(m_view.Size, 4096)}; }

private:
    QByteArray m_bytes;
    TByteView m_view;
};

// The text a user reads for each kind of failure.
inline QString NotRegularFileText() {
    return QStringLiteral("not a regular file");
}
inline QString FileChangedText() {
    return QStringLiteral("the file changed while it was read");
}
