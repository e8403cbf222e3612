#include "DlgUpdate.h"

#include <QMessageBox>
#include <QPointer>

#include "KelvoConsts.h"
#include "Updates.h"

bool ShowUpdateOffer(QWidget* owner, const QString& message, const TUpdateUrlOpener& openUrl) {
    // The message breaks its lines with LF CR pairs; Qt would draw each of the two characters
    // as a break of its own and leave a blank line between every two lines.
    QString shown = message;
    shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Information, UpdateMessageTitle, shown,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setObjectName(QStringLiteral("UpdateMessage"));
    box.setDefaultButton(QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes) return false;
    if (openUrl) openUrl(KelvoConsts::DownloadAddress());
    return true;
}

TDownLoader* StartUpdateCheckWithOffer(QWidget* owner, TUpdateUrlOpener openUrl) {
    const QPointer<QWidget> guard(owner);
    return StartUpdateCheck(owner, [guard, openUrl = std::move(openUrl)](const QString& message) {
        if (guard) ShowUpdateOffer(guard, message, openUrl);
    });
}
