#include "TDownLoader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

#include "OtherFunc.h"
#include "TSettingsValues.h"

namespace {

bool WriteAtomically(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}

}  // namespace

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
    WriteAtomically(FToFolder, ok ? body : QByteArray());
}
