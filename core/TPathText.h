#pragma once

// Paths between the platform seam (std::filesystem::path) and the windows (QString), without
// loss on either system: wide native paths on Windows, the file-name encoding on Linux.

#include <QFile>
#include <QString>
#include <filesystem>

inline QString PathToQString(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

inline std::filesystem::path QStringToPath(const QString& text) {
#ifdef _WIN32
    return std::filesystem::path(text.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}
