#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <mutex>
#include <set>
#include <utility>

// The names a run gives its results, shared by the caller's thread and the workers: two results
// of a run never get the same name. It also knows the files the run's photos are, so that no
// result takes the place of one of them, under any name or link.
class TRunNames {
public:
    explicit TRunNames(const QStringList& photos);

    // False when the name was already given in this run.
    bool TryReserve(const QString& path);
    bool IsReserved(const QString& path) const;
    // Whether the file at `path` is one of the run's photos (the same file, however reached).
    bool IsPhoto(const QString& path) const;

private:
    mutable std::mutex m_mutex;
    QSet<QString> m_reserved;
#ifdef Q_OS_UNIX
    std::set<std::pair<quint64, quint64>> m_photos;  // device and inode
#else
    QSet<QString> m_photos;  // canonical paths
#endif
};

// The path with "_n" before its extension; the path itself for n < 2.
QString NumberedName(const QString& path, int n);

// Why a photo is not written when its result would replace a photo of the run.
QString OwnPhotoReason();
