// The QR request: the chart query's text encoding, the local encoder (read back by a real QR
// reader), the download and the loading of the answer. Nothing here leaves 127.0.0.1.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include "OtherFunc.h"
#include "QR.h"
#include "TQREncoder.h"
#include "TTestEnvironment.h"
#include "TTestHttpServer.h"

namespace {

using namespace Qt::Literals::StringLiterals;

TEST(QRChartQuery, TextIsSentAsEscapedWindows1251Bytes) {
    const struct {
        QString text;
        QString chl;
    } cases[] = {
        {u"Tessary2"_s, u"Tessary2"_s},
        {u"a b"_s, u"a+b"_s},
        {u"a\r\nb"_s, u"a%0d%0ab"_s},
        {u"привет"_s, u"%ef%f0%e8%e2%e5%f2"_s},
        {u"Ёё№€"_s, u"%a8%b8%b9%88"_s},
        {u"!$'()*-._@"_s, u"!$'()*-._@"_s},
        {u"&=?#+%/:,;~\""_s, u"%26%3d%3f%23%2b%25%2f%3a%2c%3b%7e%22"_s},
        {u"%1 %2"_s, u"%251+%252"_s},
        {u"日"_s, u"%3f"_s},  // not in the code page
        {QString(), QString()},
    };
    // Each text must encode to the expected chl value, and the full query must end with it
    // unchanged. Space becomes "+". Non-ASCII letters become one percent escape per code page
    // byte. The listed punctuation passes through, while &, =, ?, #, +, % and similar are escaped.
    // A character with no byte in the code page becomes an escaped '?'. Empty text gives an empty
    // chl.
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeQRChartText(c.text), c.chl) << c.text.toStdString();
        // The query order is fixed: chs, cht, chld, and chl always last.
        EXPECT_EQ(QRChartQuery(500, 500, 0, c.text),
                  u"/chart?chs=500x500&cht=qr&chld=L&chl="_s + c.chl)
            << c.text.toStdString();
    }
}

TEST(QRChartQuery, HeightFirstAndTheLevelLetter) {
    const struct {
        int level;
        const char* letter;
    } levels[] = {{0, "L"}, {1, "M"}, {2, "Q"}, {3, "H"}, {7, "L"}, {-1, "L"}};
    // chs is written as the first size argument, "x", then the second, so 300, 200 gives
    // "300x200". Levels 0 to 3 map to L, M, Q and H, and out-of-range values such as 7 and -1 fall
    // back to L.
    for (const auto& l : levels)
        EXPECT_EQ(QRChartQuery(300, 200, l.level, u"x"_s),
                  u"/chart?chs=300x200&cht=qr&chld=%1&chl=x"_s.arg(QLatin1String(l.letter)));
}

TEST(QRChartService, OnlyAnHttpsAddressSendsTheTextAway) {
    TTestEnvironment env;
    const struct {
        QString stored;
        QString service;
    } cases[] = {
        {QString(), QString()},
        {u"https://charts.example.com/"_s, u"https://charts.example.com"_s},
        {u" https://charts.example.com/base "_s, u"https://charts.example.com/base"_s},
        {u"http://charts.example.com"_s, QString()},
        {u"ftp://charts.example.com"_s, QString()},
        {u"https://"_s, QString()},
        {u"https://charts.example.com/?a=1"_s, QString()},
        {u"charts.example.com"_s, QString()},
    };
    // The stored value is trimmed and a trailing slash dropped, and a path such as "/base" is
    // kept. Plain http, other schemes, a missing host, a query or a missing scheme all give an
    // empty service.
    for (const auto& c : cases) {
        // Each case overwrites the same setting before the service is read back.
        ASSERT_TRUE(RegWriteString(QRChartServiceSetting, c.stored));
        EXPECT_EQ(QRChartService(), c.service) << c.stored.toStdString();
    }
}

// What a real QR reader finds in the picture: the raw bytes of the one code in it.
QByteArray ReadBack(const QByteArray& png) {
    // A missing zbarimg is recorded as a failure, so the round trip never passes without being
    // checked.
    const QString zbar = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (zbar.isEmpty()) {
        ADD_FAILURE() << "zbarimg is missing: scripts/install-deps installs zbar-tools";
        return {};
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(u"code.png"_s);
    QFile file(path);
    // A failed write returns empty bytes, which then fails the caller's comparison.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) return {};
    file.close();
    QProcess reader;
    // --raw prints only the decoded data and -Sbinary keeps it as bytes, so the comparison with
    // the UTF-8 input is byte for byte.
    reader.start(zbar, {u"-q"_s, u"--raw"_s, u"-Sbinary"_s, path});
    // Waits at most a minute. A hung reader yields empty output and a failed comparison.
    if (!reader.waitForFinished(60000)) return {};
    QByteArray out = reader.readAllStandardOutput();
    // The reader's trailing line break is not part of the encoded data.
    if (out.endsWith('\n')) out.chop(1);
    return out;
}

TEST(QRLocalEncoder, AReaderGetsTheTextBackAsUtf8) {
    const struct {
        QString text;
        int side;
        int level;
    } cases[] = {
        {u"https://tessary.example/photos?id=42"_s, 500, 0},
        {u"Привет, мир! Фото © Kelvo"_s, 250, 0},
        {u"строка 1\r\nline 2"_s, 100, 3},
        {u"12345678901234567890"_s, 137, 1},
    };
    // The cases cover Cyrillic text, a symbol, CR LF, an odd side of 137 and level 3. Each must
    // read back as exactly the UTF-8 bytes passed in.
    for (const auto& c : cases) {
        QByteArray png;
        ASSERT_EQ(EncodeQRCodePng(c.text.toUtf8(), c.side, c.side, c.level, png),
                  TQREncodeStatus::Ok);
        EXPECT_EQ(ReadBack(png), c.text.toUtf8()) << c.text.toStdString();
    }
}

TEST(QRLocalEncoder, CrispModulesCentredWithAQuietZone) {
    const struct {
        QByteArray data;
        int width, height;
    } cases[] = {
        {"a", 500, 500},
        {"hello", 100, 100},
        {"hello", 123, 123},
        {QByteArray(750, 'x'), 100, 100},  // 93 modules: no room for a full quiet zone
        {"wide", 300, 180},
    };
    for (const auto& c : cases) {
        TQRMatrix matrix;
        ASSERT_EQ(EncodeQRMatrix(c.data, 0, matrix), TQREncodeStatus::Ok);
        const QImage picture = RenderQRMatrix(matrix, c.width, c.height);
        // The picture must have exactly the requested size, also when it is not square, as with
        // 300 by 180.
        ASSERT_EQ(picture.size(), QSize(c.width, c.height)) << c.data.constData();
        QRect dark;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const int grey = qGray(picture.pixel(x, y));
                // Only pure black or pure white pixels are allowed: no smoothing, so module edges
                // fall on whole pixels.
                ASSERT_TRUE(grey == 0 || grey == 255) << "grey " << grey << " at " << x << "," << y;
                // The dark area grows to the bounding box of all black pixels.
                if (grey == 0) dark |= QRect(x, y, 1, 1);
            }
        }
        // The finder patterns put dark modules in three corners: the dark area is the code.
        ASSERT_EQ(dark.width(), dark.height());
        // The dark side must be a whole multiple of the module count, so each module has the same
        // whole pixel size. For example, a box 100 pixels wide over 25 modules gives 4 pixels per
        // module.
        ASSERT_EQ(dark.width() % matrix.size, 0) << "modules of unequal size";
        const int module = dark.width() / matrix.size;
        // The margin is the smallest gap between the dark box and any edge of the picture.
        const int margin = std::min(
            {dark.left(), dark.top(), c.width - 1 - dark.right(), c.height - 1 - dark.bottom()});
        // The four-module quiet zone is demanded only when the smaller side holds the code plus
        // four modules on each side. For example, 21 modules of 4 pixels need 116 pixels. The
        // 750-byte case does not meet this.
        if (std::min(c.width, c.height) >= (matrix.size + 8) * module) {
            EXPECT_GE(margin, 4 * module) << c.data.constData();
        }
        // The code must be centred to within one module on each axis, which allows for leftover
        // pixels.
        EXPECT_LE(std::abs(dark.center().x() - c.width / 2), module);
        EXPECT_LE(std::abs(dark.center().y() - c.height / 2), module);
    }
}

TEST(QRLocalEncoder, Refusals) {
    QByteArray png;
    EXPECT_EQ(EncodeQRCodePng({}, 500, 500, 0, png), TQREncodeStatus::EmptyData);
    // 3000 bytes exceed any code at level 0. 1000 bytes fit in 500 pixels but not in 100, where
    // modules would outnumber pixels.
    EXPECT_EQ(EncodeQRCodePng(QByteArray(3000, 'x'), 500, 500, 0, png), TQREncodeStatus::TooLong);
    // Fits a code of 500 pixels, but its modules outnumber 100 pixels.
    EXPECT_EQ(EncodeQRCodePng(QByteArray(1000, 'x'), 100, 100, 0, png), TQREncodeStatus::TooLong);
    EXPECT_EQ(EncodeQRCodePng(QByteArray(1000, 'x'), 500, 500, 0, png), TQREncodeStatus::Ok);
    // A successful encode leaves PNG bytes in png.
    EXPECT_TRUE(png.isEmpty() == false);
}

TEST(QRGenerate, LoadsTheCodeAndKeepsTheLastGoodOneOnFailure) {
    TTestEnvironment env;  // no remote service set: the local encoder answers
    QImage picture;
    ASSERT_EQ(GenerateQRCode(u"первый"_s, 250, 250, &picture, 0), TQRStatus::Ok);
    EXPECT_EQ(picture.size(), QSize(250, 250));
    const QImage good = picture;

    // Each failure returns its own status and leaves the picture untouched, so it still equals the
    // last good code.
    EXPECT_EQ(GenerateQRCode(QString(), 250, 250, &picture, 0), TQRStatus::EmptyText);
    EXPECT_EQ(GenerateQRCode(QString(3000, u'x'), 250, 250, &picture, 0), TQRStatus::TextTooLong);
    EXPECT_EQ(picture, good);
    // A null destination yields NoAnswer.
    EXPECT_EQ(GenerateQRCode(u"x"_s, 250, 250, nullptr, 0), TQRStatus::NoAnswer);

    EXPECT_FALSE(QRFailureMessage(TQRStatus::NotAPicture).isEmpty());
    EXPECT_FALSE(QRFailureMessage(TQRStatus::EmptyText).isEmpty());
    EXPECT_FALSE(QRFailureMessage(TQRStatus::TextTooLong).isEmpty());
    // Each other failure status has a message, but NoAnswer is expected to have an empty one.
    EXPECT_TRUE(QRFailureMessage(TQRStatus::NoAnswer).isEmpty());
}

TEST(QRDownload, TheWholeBodyWhateverTheStatus) {
    TTestEnvironment::App();
    // The body is stored whatever the HTTP status, including 404 and 500.
    for (const int status : {200, 404, 500}) {
        TTestHttpServer server(status, "the answer's bytes");
        QByteArray held = "older and longer content";
        QBuffer stream(&held);
        stream.open(QIODevice::ReadWrite);
        // The buffer starts longer than the body and positioned at 5. Afterwards it must equal
        // exactly the body, so the download replaces the content from the start and truncates it
        // rather than writing at the current position.
        stream.seek(5);
        ASSERT_TRUE(DownloadToStream(server.Base() + u"/chart?chs=1x1"_s, stream)) << status;
        EXPECT_EQ(held, "the answer's bytes") << status;
        // Exactly one request is expected, with the path and query as given.
        EXPECT_EQ(server.Paths(), QStringList{u"/chart?chs=1x1"_s});
    }
}

TEST(QRDownload, NoConnectionLeavesTheStreamAlone) {
    TTestEnvironment::App();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();  // nothing listens there now: the connection is refused

    QByteArray held = "kept";
    QBuffer stream(&held);
    stream.open(QIODevice::ReadWrite);
    EXPECT_FALSE(DownloadToStream(u"http://127.0.0.1:%1/chart"_s.arg(port), stream));
    // A non-HTTP address is refused too.
    EXPECT_FALSE(DownloadToStream(u"file:///etc/hostname"_s, stream));
    // Neither failure may change the stream's content.
    EXPECT_EQ(held, "kept");
}

}  // namespace
