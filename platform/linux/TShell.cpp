// Handing addresses and documents to the desktop, and the project file type, on Linux.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "TAtomicFile.h"
#include "TInstallLayout.h"
#include "TPlatform.h"
#include "TQtText.h"

namespace tplatform {

namespace {

// Starts `program` with `argument` as its one argument, without a shell and without waiting.
int StartDetached(const QString& program, const QString& argument) {
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) return kShellNoAssociation;
    return QProcess::startDetached(found, {argument}) ? kShellOk : kShellFileNotFound;
}

int StartBrowser(const QString& target) {
    for (const char* browser : {"x-www-browser", "sensible-browser", "firefox"}) {
        if (!QStandardPaths::findExecutable(QLatin1String(browser)).isEmpty())
            return StartDetached(QLatin1String(browser), target);
    }
    return kShellNoAssociation;
}

// The desktop's folders below the data home may not exist yet on a fresh account.
bool WriteDesktopFile(const QString& path, const QByteArray& bytes) {
    return WriteFileAtomically(path, bytes, TMissingFolder::Create);
}

QString XmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// One argument of a desktop entry's Exec key: always quoted, with the characters that the
// quoting reserves escaped, then the string escaping of the entry file itself.
QString DesktopExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted.replace(u'\\', QStringLiteral("\\\\"));
}

bool HasLineBreak(const QString& text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

QString MimeTypeName(const TFileTypeInfo& info) {
    return QStringLiteral("application/x-") + ToQString(info.programName).toLower() +
           QStringLiteral("-project");
}

QByteArray MimeTypeXml(const TFileTypeInfo& info) {
    const QString ext = ToQString(info.extension);
    const QString mime = MimeTypeName(info);
    QString iconName = mime;
    iconName.replace(u'/', u'-');
    const QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"%1\">\n"
            "    <comment>%2</comment>\n"
            "    <icon name=\"%3\"/>\n"
            "    <glob pattern=\"*.%4\" case-sensitive=\"true\"/>\n"
            "    <glob pattern=\"*.%5\" case-sensitive=\"true\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n")
            .arg(mime, XmlEscaped(ToQString(info.description)), iconName, XmlEscaped(ext.toUpper()),
                 XmlEscaped(ext.toLower()));
    return xml.toUtf8();
}

QByteArray DesktopEntry(const TFileTypeInfo& info, const QString& iconPath) {
    QString name = ToQString(info.programName);
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
                    QStringLiteral("\nExec=") +
                    DesktopExecArgument(PathToQString(info.executable)) +
                    QStringLiteral(" %f\nMimeType=") + MimeTypeName(info) +
                    QStringLiteral(";\nTerminal=false\nCategories=Graphics;\n");
    if (!iconPath.isEmpty()) entry += QStringLiteral("Icon=") + iconPath + u'\n';
    return entry.toUtf8();
}

// Copies the project icon into the user's icon folder; the copy's path, or empty.
QString InstallIcon(const QString& dataHome, const TFileTypeInfo& info) {
    const QFileInfo source(PathToQString(info.icon));
    if (!source.isFile()) return {};
    QString name = MimeTypeName(info);
    name.replace(u'/', u'-');
    QString target = dataHome + QStringLiteral("/icons/") + name + u'.' + source.suffix();
    QFile in(source.filePath());
    if (!in.open(QIODevice::ReadOnly) || !WriteDesktopFile(target, in.readAll())) return {};
    return target;
}

// Lets the desktop pick up the new files; the tools are optional.
void RefreshDesktopDatabases(const QString& dataHome) {
    StartDetached(QStringLiteral("update-mime-database"), dataHome + QStringLiteral("/mime"));
    StartDetached(QStringLiteral("update-desktop-database"),
                  dataHome + QStringLiteral("/applications"));
}

}  // namespace

int OpenURL(std::u16string_view target) {
    const QString text = ToQString(target);
    // A leading dash would be read as an option by the opener, not as the address.
    if (text.isEmpty() || text.startsWith(u'-') || HasLineBreak(text)) return kShellFileNotFound;
    const int result = StartDetached(QStringLiteral("xdg-open"), text);
    if (result > 32) return result;
    return StartBrowser(text);
}

bool RegisterProjectFileType(const TFileTypeInfo& info) {
    // An installed copy brought its own desktop entry and MIME type; a per-user entry of the
    // same name would only shadow the installed one.
    if (IsInstalledCopy(info.executable.parent_path(), BuiltInstallLayout())) return true;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString program = ToQString(info.programName).toLower();
    const QString executable = PathToQString(info.executable);
    if (dataHome.isEmpty() || program.isEmpty() || program.contains(u'/') || executable.isEmpty() ||
        HasLineBreak(executable))
        return false;

    const QString iconPath = InstallIcon(dataHome, info);
    const bool written = WriteDesktopFile(dataHome + QStringLiteral("/mime/packages/") + program +
                                              QStringLiteral("-project.xml"),
                                          MimeTypeXml(info)) &&
                         WriteDesktopFile(dataHome + QStringLiteral("/applications/") + program +
                                              QStringLiteral(".desktop"),
                                          DesktopEntry(info, iconPath));
    if (written) RefreshDesktopDatabases(dataHome);
    return written;
}

}  // namespace tplatform
