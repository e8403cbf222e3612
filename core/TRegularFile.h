#pragma once

// Reading a whole small file (a settings file, a project) that the user names, without ever
// blocking: a FIFO, a device or a folder at that path is refused before anything is read,
// because opening a FIFO for reading waits for a writer and a device may never end.

#include <QByteArray>
#include <QString>
#include <optional>

enum class TFileProblem {
    None,
    Missing,     // nothing at that path
    NotRegular,  // a folder, FIFO, socket or device
    TooLarge,    // more than the caller's limit
    SystemError  // the system refused (no permission, I/O error...)
};

struct TFileBytes {
    std::optional<QByteArray> Bytes;  // the whole content; empty on any problem
    TFileProblem Problem = TFileProblem::None;
    QString Error;  // what went wrong, in words a user can act on ("not a regular file",
                    // the system's own text for a refusal); empty when read

    bool Ok() const { return Bytes.has_value(); }
};

// The content of the regular file at `path`, at most `maxSize` bytes.
TFileBytes ReadRegularFile(const QString& path, qint64 maxSize);
