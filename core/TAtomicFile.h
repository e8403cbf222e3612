#pragma once

// Every file Tessary writes appears in one step: the bytes go to a hidden temporary file beside
// the target, which is renamed to the target's name only once all of them are written. A
// reader, or a crash half-way, sees the old file or the new one, never a mix; a crash leaves at
// most a hidden temporary (".<name>.tessary-XXXXXX.tmp"), which a later run removes. An
// existing target keeps its permissions.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What to do when the target's folder does not exist yet.
enum class TMissingFolder { Fail, Create };

// Writes `bytes` to `path` (through a symbolic link to the file it names). False when anything
// fails; an existing file at `path` is then untouched, no temporary file is left behind and
// `error` (when given) says what went wrong, in the system's own words where it has them.
bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);
bool WriteFileAtomically(const QString& path, QByteArrayView bytes, TMissingFolder folder,
                         QString* error = nullptr);

// Whether publishing may take the place of a file that already has the name.
enum class TPublishMode { Replace, NeverReplace };

enum class TPublishOutcome {
    Published,  // the name now holds the bytes
    Exists,     // NeverReplace and the name was taken: nothing changed, the bytes are kept
    Failed,     // Error says why
};

struct TPublishResult {
    TPublishOutcome Outcome = TPublishOutcome::Failed;
    QString Error;
};

// Bytes written once and then published under a name; when a NeverReplace claim finds the
// name taken, the same bytes can be offered under another name without being written again.
// Claims are atomic, so two processes never both get a name, and a replacement never leaves a
// moment without a whole file. The temporary is held locked while it lives, so another run's
// clean-up leaves it alone; an unpublished one is removed when this object goes.
class TPendingFile {
public:
    TPendingFile() = default;
    ~TPendingFile();
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;

    // Writes the bytes to a temporary in the folder of `path` (and of every name later offered).
    bool Write(const QString& path, QByteArrayView bytes, QString* error = nullptr);
    // A symbolic link at `path` is itself replaced, never the file it points to; anything else
    // that is not a regular file is refused ("not a regular file").
    TPublishResult Publish(const QString& path, TPublishMode mode);

private:
    void Discard();
#ifdef Q_OS_UNIX
    TPublishResult Claim(const QByteArray& target);
    TPublishResult ClaimByLink(const QByteArray& target);
    int m_fd = -1;
    QByteArray m_tempPath;  // empty once published
#else
    QByteArray m_bytes;
    bool m_written = false;
#endif
};

// Whether a file name is one of our temporaries.
bool IsPendingTemporaryName(const QString& fileName);
// Removes the temporaries that crashed or killed runs left in `folder`; one still held by a
// live writer is left alone. Returns how many were removed.
int RemoveStaleTemporaries(const QString& folder);
