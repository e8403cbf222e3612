#pragma once

// The QR code request: builds the chart service's query, downloads the answer and loads it as
// a picture. Free of Widgets; the dialog (DlgQR) shows what these return.
//
// Where the picture comes from: by default a local encoder (TQREncoder) answers every request,
// so QR codes work offline and the text never leaves the computer. Only when the user has set
// an https address in the settings value "QRChartService" (for example
// "https://charts.example.com") is the request sent there, as
// "<address>/chart?chs=<h>x<w>&cht=qr&chld=<level>&chl=<text>".
//
// The two paths encode the text differently on purpose. The remote query carries the text in
// the system's 8-bit code page, byte-escaped, as chart services of that kind expect. The local
// encoder stores the text as UTF-8, which phone readers expect; Windows-1251 bytes would read
// as garbage there.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringView>

class QIODevice;

// The settings value that names a remote chart service; empty (the default) means the local
// encoder.
inline constexpr QStringView QRChartServiceSetting = u"QRChartService";

// Error-correction levels by number: 0 "L", 1 "M", 2 "Q", 3 "H". The dialog asks for "L".
QString QRLevelLetter(int level);

enum class TQRStatus {
    Ok,           // a picture was loaded
    NoAnswer,     // nothing arrived (no connection, no picture object): nothing to tell
    NotAPicture,  // an answer arrived but is not a PNG picture
    EmptyText,    // local encoder: there is no text to encode
    TextTooLong   // local encoder: the text does not fit a QR code of this size
};

// The text in the system's 8-bit code page; on systems without one (Linux), Windows-1251.
// Characters the code page lacks become "?".
QByteArray ToAnsiCodePage(const QString& text);

// The text as the query's `chl` carries it: ToAnsiCodePage, then every byte written out:
// letters, digits and ! $ ' ( ) * - . _ @ as they are, a blank as "+", every other byte as
// "%" and two lowercase hexadecimal digits.
QString EncodeQRChartText(const QString& text);

// "/chart?chs=<height>x<width>&cht=qr&chld=<letter>&chl=<text>".
QString QRChartQuery(int height, int width, int level, const QString& text);

// The remote chart service the user set, without a trailing slash; empty when none is set or
// the value is not an https address with a host (the local encoder answers then).
QString QRChartService();

// One GET of `address` without any cached copy; the whole body, whatever the HTTP status,
// replaces the stream's content from its start. False, with the stream untouched, when the
// address cannot be opened (no connection, refused, timed out) or the answer is implausibly
// large. Waits for the answer without handling user input.
bool DownloadToStream(const QString& address, QIODevice& stream);

// Fills `stream` with the answer to the request for `text`: from the remote service when one
// is set, otherwise from the local encoder. Ok when an answer arrived (it may be empty);
// NoAnswer when none did; the local encoder's refusals as EmptyText and TextTooLong.
TQRStatus LoadQRCodeToStream(int height, int width, int level, QIODevice& stream,
                             const QString& text);

// Requests the code and loads the answer into `picture`, which is changed only on Ok: after a
// failure it still holds the last good code.
TQRStatus GenerateQRCode(const QString& text, int width, int height, QImage* picture, int level);

// What the user is told about a status, with the caption QRMessageCaption; empty when the
// status needs no message (Ok, NoAnswer).
QString QRFailureMessage(TQRStatus status);
inline const QString QRMessageCaption = QStringLiteral("Генерация QR кода");
