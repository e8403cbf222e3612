#pragma once

// Every file Tessary writes replaces its target in one step: the bytes go to a temporary file
// beside the target, which is renamed over it only once all of them are written. A reader, or
// a crash half-way, sees the old file or the new one, never a mix. An existing target keeps
// its permissions.

#include <QByteArrayView>
#include <QString>

// What to do when the target's folder does not exist yet.
enum class TMissingFolder { Fail, Create };

// Writes `bytes` to `path`. False when anything fails; an existing file at `path` is then
// untouched, no temporary file is left behind and `error` (when given) says what went wrong.
bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);
bool WriteFileAtomically(const QString& path, QByteArrayView bytes, TMissingFolder folder,
                         QString* error = nullptr);
