#include "TDownLoader.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "OtherFunc.h"
#include "TAtomicFile.h"
#include "TSettingsValues.h"

TDownLoader::TDownLoader(QObject* parent) : QThread(parent) {}

TDownLoader::~TDownLoader() {
    quit();
    wait();
}

void TDownLoader::run() {
    // The next check is due six days from now, whatever happens below.
    RegWriteDate(SettingNames::LastUpdate, QDateTime::currentDateTime());

    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(FURL)};
    request.setTransferTimeout(kTimeoutMs);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = manager.get(request);

    QByteArray body;
    bool tooLarge = false;
    connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > kMaxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, reply, [this] { quit(); });
    if (!reply->isFinished()) exec();  // ends when the reply finishes or on destruction

    body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError && !tooLarge &&
                    body.size() <= kMaxBytes && (status == 0 || (status >= 200 && status < 300));
    delete reply;
    // The answer is at most kMaxBytes, so it is kept whole in memory and written in one step.
    WriteFileAtomically(FToFolder, ok ? body : QByteArray(), TMissingFolder::Create);
}
