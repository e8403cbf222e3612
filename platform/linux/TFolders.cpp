// Special folders on Linux: the Windows folder numbers the program asks for, mapped onto the
// XDG folders (which honour XDG_DATA_HOME, XDG_CONFIG_HOME and the user-dirs settings).

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include "TPlatform.h"
#include "TQtText.h"

namespace tplatform {

namespace {

// Both application-data numbers map to GenericDataLocation, so roaming and local data share one
// folder; an unknown number gives nullopt and so an empty path.
std::optional<QStandardPaths::StandardLocation> LocationOf(int csidl) {
    switch (csidl) {
        case kCsidlAppData:
        case kCsidlLocalAppData:
            return QStandardPaths::GenericDataLocation;
        case kCsidlPersonal:
            return QStandardPaths::DocumentsLocation;
        case kCsidlDesktop:
            return QStandardPaths::DesktopLocation;
        case kCsidlMyPictures:
            return QStandardPaths::PicturesLocation;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::filesystem::path ShellFolder(int csidl) {
    const auto location = LocationOf(csidl);
    if (!location) return {};
    // Trailing slashes are stripped below, but a lone "/" is kept; an empty location stays an
    // empty path.
    QString folder = QStandardPaths::writableLocation(*location);
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return QStringToPath(folder);
}

std::filesystem::path UserDataFolder(std::u16string_view maker, std::u16string_view product) {
    // When ShellFolder cannot name the base, base is empty and the result begins with "/", the
    // rooted form.
    const QString base = PathToQString(ShellFolder(kCsidlAppData));
    return QStringToPath(base + u'/' + ToQString(maker) + u'/' + ToQString(product) + u'/');
}

std::filesystem::path ExecutablePath() {
    if (QCoreApplication::instance()) return QStringToPath(QCoreApplication::applicationFilePath());
    // Without a Qt application object the /proc/self/exe link is resolved instead;
    // canonicalFilePath gives an empty string when it cannot be resolved.
    return QStringToPath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}

}  // namespace tplatform
