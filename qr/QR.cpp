/*
 * Turns a text and a size into a QR code picture by one of two routes. When QRChartService yields
 * an https address, the text is converted to an 8-bit code page, escaped into a chart query and
 * fetched by DownloadToStream, which waits in a local event loop. Otherwise the local encoder
 * makes a PNG from the UTF-8 text. Either way the PNG bytes land in a QBuffer that GenerateQRCode
 * decodes into the caller's image, and each outcome is a TQRStatus that QRFailureMessage turns
 * into text for the user.
 */
#include "QR.h"

#include <QBuffer>
#include <QEventLoop>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <memory>

#include "OtherFunc.h"
#include "TQREncoder.h"
#include "TTextDecoding.h"

#ifdef Q_OS_WIN
#include <QStringEncoder>
#endif

namespace {

// A chart answer is a small PNG; anything far bigger is not one.
constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;
// Given to setTransferTimeout: the transfer is aborted when no data moves for 30 seconds.
constexpr int kTransferTimeoutMs = 30000;
// Decoding an answer may not claim more memory than this (a PNG can declare any size).
constexpr int kImageAllocationLimitMb = 64;

QByteArray ToWindows1251(const QString& text) {
    // The inverse of the shared decoding table, built once.
    static const QHash<char16_t, char> table = [] {
        // Each byte from 0x80 to 0xFF is decoded once and its character mapped back to that byte;
        // the static is built on the first call only.
        QHash<char16_t, char> inverse;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char b = static_cast<char>(byte);
            inverse.insert(DecodeWindows1251(QByteArrayView(&b, 1)).at(0).unicode(), b);
        }
        return inverse;
    }();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        // Characters below 0x80 keep their value; any other becomes its table byte or '?'. The
        // loop runs over UTF-16 units, so a character outside the BMP is looked up as two units.
        if (c.unicode() < 0x80)
            bytes += static_cast<char>(c.unicode());
        else
            bytes += table.value(c.unicode(), '?');
    }
    return bytes;
}

bool IsUnreserved(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9'))
        return true;
    return QByteArrayView("!$'()*-._@").contains(static_cast<char>(byte));
}

}  // namespace

QString QRLevelLetter(int level) {
    static const char* const letters[] = {"L", "M", "Q", "H"};
    // Out-of-range levels fall back to index 0: a level of 7 or -1 gives "L".
    return QString::fromLatin1(letters[level >= 0 && level <= 3 ? level : 0]);
}

QByteArray ToAnsiCodePage(const QString& text) {
#ifdef Q_OS_WIN
    // Qt's "System" converter is the ANSI code page on Windows.
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
#else
    return ToWindows1251(text);
#endif
}

QString EncodeQRChartText(const QString& text) {
    static const char* const hex = "0123456789abcdef";
    QString encoded;
    // Each byte is tested as unreserved first, then as a blank: "a b/" becomes "a+b%2f".
    for (char c : ToAnsiCodePage(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            encoded += QLatin1Char(static_cast<char>(byte));
        } else if (byte == ' ') {
            encoded += u'+';
        } else {
            encoded += u'%';
            encoded += QLatin1Char(hex[byte >> 4]);
            encoded += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return encoded;
}

QString QRChartQuery(int height, int width, int level, const QString& text) {
    // Multi-argument arg replaces all four markers in one pass, so a % sequence in the encoded
    // text is never taken as a marker. Height comes before width in chs.
    return QStringLiteral("/chart?chs=%1x%2&cht=qr&chld=%3&chl=%4")
        .arg(QString::number(height), QString::number(width), QRLevelLetter(level),
             EncodeQRChartText(text));
}

QString QRChartService() {
    QString address = RegReadString(QRChartServiceSetting).trimmed();
    const QUrl url(address, QUrl::StrictMode);
    // The text is the user's: it leaves the machine only over an encrypted connection.
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() || url.hasQuery())
        return {};
    while (address.endsWith(u'/')) address.chop(1);
    return address;
}

bool DownloadToStream(const QString& address, QIODevice& stream) {
    const QUrl url(address);
    // Accepts http as well, though QRChartService itself yields only https addresses.
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http")) return false;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kTransferTimeoutMs);
    // The reply is declared after the manager, so it is destroyed first on every return.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QByteArray body;
    bool tooLarge = false;
    QEventLoop loop;
    // Data is collected as it arrives; once more than 8 MiB has come in, the transfer is aborted
    // and marked too large.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > kMaxAnswerBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    // If the reply has already finished, its finished signal is past, so the loop below runs only
    // while it has not.
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The dialog waits for the answer as a blocking call would, but keeps painting.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Collects whatever arrived after the last readyRead.
    body += reply->readAll();

    // An HTTP status means the server answered: its body is used whatever the status says.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // No status means no response (no connection, refused, timed out or aborted); the stream is
    // not touched then.
    if (!answered || tooLarge) return false;
    if (!stream.seek(0)) return false;
    // For a QBuffer the old content is dropped, so a shorter answer leaves no tail of an earlier
    // one.
    if (auto* buffer = qobject_cast<QBuffer*>(&stream)) buffer->buffer().clear();
    return stream.write(body) == body.size();
}

TQRStatus LoadQRCodeToStream(int height, int width, int level, QIODevice& stream,
                             const QString& text) {
    const QString service = QRChartService();
    if (!service.isEmpty()) {
        // When a service is set it is the only route: a failed download gives NoAnswer, with no
        // fallback to the local encoder.
        return DownloadToStream(service + QRChartQuery(height, width, level, text), stream)
                   ? TQRStatus::Ok
                   : TQRStatus::NoAnswer;
    }
    QByteArray png;
    // The encoder takes width before height, and the text as UTF-8.
    switch (EncodeQRCodePng(text.toUtf8(), width, height, level, png)) {
        case TQREncodeStatus::Ok:
            break;
        case TQREncodeStatus::EmptyData:
            return TQRStatus::EmptyText;
        case TQREncodeStatus::TooLong:
            return TQRStatus::TextTooLong;
        case TQREncodeStatus::Failed:
            return TQRStatus::NoAnswer;
    }
    if (!stream.seek(0)) return TQRStatus::NoAnswer;
    stream.write(png);
    return TQRStatus::Ok;
}

TQRStatus GenerateQRCode(const QString& text, int width, int height, QImage* picture, int level) {
    // A null target yields NoAnswer, which shows no message.
    if (!picture) return TQRStatus::NoAnswer;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    const TQRStatus status = LoadQRCodeToStream(height, width, level, stream, text);
    if (status != TQRStatus::Ok) return status;
    // An empty answer counts as NoAnswer.
    if (stream.size() == 0) return TQRStatus::NoAnswer;

    // The write left the position at the end, so reading starts again from 0.
    stream.seek(0);
    QImageReader reader(&stream, "png");
    // The limit is in megabytes: a PNG whose declared size needs more fails to read and gives
    // NotAPicture.
    reader.setAllocationLimit(kImageAllocationLimitMb);
    QImage loaded;
    if (!reader.read(&loaded)) return TQRStatus::NotAPicture;
    *picture = std::move(loaded);
    return TQRStatus::Ok;
}

QString QRFailureMessage(TQRStatus status) {
    switch (status) {
        case TQRStatus::NotAPicture:
            return QStringLiteral(
                "Не удалось сгенерировать QR код. Для генерации QR кода требуется наличие "
                "активного соединения с Интернет. Если данное сообщение повторяется при наличии "
                "Интернет соединения, обратитесь в службу поддержки.");
        case TQRStatus::EmptyText:
            return QStringLiteral("Введите текст для QR кода.");
        case TQRStatus::TextTooLong:
            return QStringLiteral(
                "Текст не помещается в QR код такого размера. Сократите текст или увеличьте "
                "размер QR кода.");
        case TQRStatus::Ok:
        // Ok and NoAnswer fall through to the empty string.
        case TQRStatus::NoAnswer:
            break;
    }
    return {};
}
