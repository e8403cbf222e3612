/*
 * Shares a run's reserved result names between the caller's thread and the workers, and knows
 * which files are the run's photos. Reservations are keyed by PathKey and guarded by the mutex,
 * while photo identities are fixed in the constructor and only read afterwards. On Unix a file is
 * identified by its device and inode after links are followed; elsewhere by its lower-cased
 * canonical path.
 */
#include "TRunNames.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Paths as the file system compares them.
QString PathKey(const QString& path) {
#ifdef Q_OS_WIN
    // Lower-cased, so names that differ only in case reserve a single name.
    return path.toLower();
#else
    return path;
#endif
}

#ifdef Q_OS_UNIX
// Links are followed: a link to a photo stands for the photo.
std::optional<std::pair<quint64, quint64>> FileIdentity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return std::pair<quint64, quint64>(quint64(info.st_dev), quint64(info.st_ino));
}
#else
std::optional<QString> FileIdentity(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) return std::nullopt;
    return canonical.toLower();
}
#endif

}  // namespace

TRunNames::TRunNames(const QStringList& photos) {
    // A photo that cannot be stat'ed or resolved adds no identity.
    for (const QString& photo : photos)
        if (const auto identity = FileIdentity(photo)) m_photos.insert(*identity);
}

bool TRunNames::TryReserve(const QString& path) {
    // The test and the insert happen under one lock, so of two threads asking for one name only
    // one gets true.
    const std::lock_guard lock(m_mutex);
    const QString key = PathKey(path);
    if (m_reserved.contains(key)) return false;
    m_reserved.insert(key);
    return true;
}

bool TRunNames::IsReserved(const QString& path) const {
    const std::lock_guard lock(m_mutex);
    return m_reserved.contains(PathKey(path));
}

bool TRunNames::IsPhoto(const QString& path) const {
    const auto identity = FileIdentity(path);
    return identity && m_photos.count(*identity) > 0;
}

QString NumberedName(const QString& path, int n) {
    if (n < 2) return path;
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Example: "/out/a.jpg" with n = 3 gives stemEnd 10 - 5 + 1 = 6, so "/out/a_3.jpg". A name
    // without a dot gets "_3" at its end, and dots in folder names are not looked at.
    const qsizetype stemEnd = path.size() - name.size() + (dot < 0 ? name.size() : dot);
    return path.left(stemEnd) + QLatin1Char('_') + QString::number(n) + path.mid(stemEnd);
}

QString OwnPhotoReason() {
    return QStringLiteral("would replace a photo of this batch");
}
