#include "TAtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* error) {
    return WriteFileAtomically(path, bytes, TMissingFolder::Fail, error);
}

bool WriteFileAtomically(const QString& path, QByteArrayView bytes, TMissingFolder folder,
                         QString* error) {
    if (folder == TMissingFolder::Create) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            return Fail(error, QStringLiteral("Cannot create the folder ") + parent);
    }
    // QSaveFile writes to a temporary beside `path` and renames it on commit; dropped unwritten
    // (temporary removed) when it goes out of scope before that.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return Fail(error, file.errorString());
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        return Fail(error, file.errorString());
    return true;
}
