/*
 * Builds the path to the help start page: "help/index.html" inside a given folder or the program's
 * data folder.
 */
#include "DlgAboutLinks.h"

#include <QDir>

#include "TInstallLayout.h"
#include "TPathText.h"

QString HelpFilePath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("help/index.html"));
}

QString HelpFilePath() {
    return HelpFilePath(PathToQString(tplatform::ProgramDataFolder()));
}
