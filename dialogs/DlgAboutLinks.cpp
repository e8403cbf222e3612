#include "DlgAboutLinks.h"

#include <QCoreApplication>
#include <QDir>

QString HelpFilePath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("help/index.html"));
}

QString HelpFilePath() {
    return HelpFilePath(QCoreApplication::applicationDirPath());
}
