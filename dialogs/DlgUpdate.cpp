#include "DlgUpdate.h"

#include <QMessageBox>
#include <QPointer>

#include "KelvoConsts.h"
#include "Updates.h"

bool ShowUpdateOffer(QWidget* owner, const QString& message, const TUpdateUrlOpener& openUrl) {
    QMessageBox box(QMessageBox::Information, UpdateMessageTitle, message,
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
