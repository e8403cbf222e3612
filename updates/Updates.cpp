/*
 * Decides when an update check is due, runs it on a TDownLoader thread and turns the downloaded
 * file into an offer message. StartUpdateCheck sets the worker's address and local copy. When the
 * thread finishes, DownLoaderTerminate runs on the receiver's thread: ReadUpdateLines splits the
 * copy, UpdateOfferMessage compares versions, and any message goes to the offer callback. The
 * worker is then deleted later.
 */
#include "Updates.h"

#include <QFile>
#include <QLocale>
#include <QObject>
#include <cmath>

#include "KelvoConsts.h"
#include "OtherFunc.h"
#include "TDownLoader.h"
#include "TSettingsValues.h"
#include "TTextDecoding.h"

namespace {

constexpr qint64 kDueAfterWholeDays = 5;  // due when more than five whole days have passed
constexpr qint64 kMsPerDay = 86400000;
constexpr int kFreeTextLines = 4;
// Between the message's lines, in this order.
const QString kLineBreak = QStringLiteral("\n\r");

}  // namespace

bool IsUpdateCheckDue(const QDateTime& lastUpdate, const QDateTime& now) {
    // The absolute value makes a clock set back count too; the division drops part days, so 5 days
    // 23 hours gives 5 (not due) and 6 days gives 6 (due).
    const qint64 wholeDays = std::llabs(lastUpdate.msecsTo(now)) / kMsPerDay;
    return wholeDays > kDueAfterWholeDays;
}

bool IsUpdateCheckDue() {
    return IsUpdateCheckDue(RegReadDate(SettingNames::LastUpdate), QDateTime::currentDateTime());
}

QString UpdatesLocalCopy() {
    return GetUserDataFolder() + QStringLiteral("updates.txt");
}

TDownLoader* StartUpdateCheck(QObject* context, TUpdateOffer offer) {
    auto* worker = new TDownLoader(context);
    worker->FURL = KelvoConsts::UpdatesFile();
    worker->FToFolder = UpdatesLocalCopy();
    // The receiver picks the thread the lambda runs on; without a context, the worker object
    // itself stands in.
    QObject::connect(worker, &QThread::finished, context ? context : worker,
                     [worker, offer = std::move(offer)] {
                         DownLoaderTerminate(worker->FToFolder, offer);
                         worker->deleteLater();
                     });
    worker->start();
    return worker;
}

QStringList ReadUpdateLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Reads at most the download limit, so a larger file is cut.
    QString text = DecodeText(file.read(TDownLoader::kMaxBytes)).text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A final line break would otherwise leave an empty last line.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

double ParseVersionNumber(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // With the C locale, "2,5" fails to parse and counts as 1.0.
    return ok && std::isfinite(value) ? value : 1.0;
}

std::optional<QString> UpdateOfferMessage(const QStringList& lines, const QString& ownVersion) {
    if (lines.isEmpty()) return std::nullopt;
    // Equal versions give no message; "3.1" against "3.05" offers, since 3.1 > 3.05.
    if (!(ParseVersionNumber(lines[0]) > ParseVersionNumber(ownVersion))) return std::nullopt;
    QString message =
        QStringLiteral("На сайте доступна новая версия программы (") + lines[0] + u')' + kLineBreak;
    // At most four free-text lines, from lines[1] to lines[4].
    for (qsizetype i = 1; i <= kFreeTextLines && i < lines.size(); ++i)
        message += lines[i] + kLineBreak;
    return message + QStringLiteral("Вы хотите обновить программу?");
}

void DownLoaderTerminate(const QString& localCopy, const TUpdateOffer& offer) {
    const auto message =
        UpdateOfferMessage(ReadUpdateLines(localCopy), KelvoConsts::ProgramVersion);
    if (message && offer) offer(*message);
}
