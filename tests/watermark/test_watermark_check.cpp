// The watermark picture is read once, before a batch: one that cannot be read stops the batch
// with the reader's reason, one that can is what the batch draws, and a huge one is kept no
// larger than the photos' boxes need.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

#include "TJobSetup.h"
#include "TPreviewRender.h"
#include "TRandom.h"
#include "WaterMarkClasses.h"
#include "WaterMarkPlacements.h"
#include "WaterMarkTestUtils.h"

namespace {

using wmtest::TTempFolder;
using wmtest::WriteImage;

QString WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The CRC-32 of PNG chunks (the zlib polynomial).
quint32 Crc32(const char* data, qsizetype size) {
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header declares width x height over a few bytes of data.
QByteArray PngDeclaring(quint32 width, quint32 height) {
    QImage small(4, 4, QImage::Format_ARGB32);
    small.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    // IHDR's width and height follow the signature (8), the length (4) and the type (4); its
    // checksum, over the type and the 13 bytes of data, follows them.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(Crc32(png.constData() + 12, 17), png.data() + 29);
    return png;
}

// Gentle gradients, so that scaling in one step or in two gives nearly the same pixels.
QString WriteGradient(const QString& path, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(255 * x / w, 255 * y / h, 128, 128 + 127 * x / w));
    EXPECT_TRUE(image.save(path));
    return path;
}

class WatermarkCheck : public ::testing::Test {
protected:
    void SetUp() override {
        panel.SaveTo = out.dir.path();
        panel.OriginalNames = true;
        panel.SizeIndex = 4;  // 50 %
        job.DataFolder = data.Path();
        job.AddWaterMark(WriteImage(files.File(QStringLiteral("photo.png")), 40, 30, Qt::black));
    }
    TTempFolder files, data, out;
    TPanelValues panel;
    TWaterMarkList job;
};

TEST_F(WatermarkCheck, UnreadablePictureStopsTheBatchWithTheReason) {
    const QByteArray png = FileBytes(
        WriteImage(files.File(QStringLiteral("good.png")), 16, 16, QColor(255, 255, 255, 200)));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty.png", {}},
        {"truncated.png", png.left(png.size() / 2)},
        {"header-only.png", png.left(24)},
        {"random.png", QByteArray::fromHex("5be01c9a7731c4d2e8f00a4c19b37e6d22a1f0c3")},
        {"notes.png", "a text file, not a picture\n"},
        {"bomb.png", PngDeclaring(30000, 30000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.PicturePath = WriteBytes(files.File(QString::fromLatin1(c.name)), c.bytes);
        const QString message = ApplyWTParam(panel, {}, job);
        const QString prefix = TApplyMessages::BadPictureMessage(panel.PicturePath, QString());
        EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
        EXPECT_GT(message.size(), prefix.size());  // the reader's reason follows
        EXPECT_FALSE(job.TakePreparedWatermark());
    }
    EXPECT_TRUE(out.Files().isEmpty());
}

TEST_F(WatermarkCheck, TheBatchDrawsThePictureReadByTheCheck) {
    panel.PicturePath = WriteImage(files.File(QStringLiteral("logo.png")), 16, 16, Qt::white);
    ASSERT_EQ(ApplyWTParam(panel, {}, job), QString());
    // Gone after the check: the batch must not need the file again.
    ASSERT_TRUE(QFile::remove(panel.PicturePath));
    const TBatchReport report = job.Start(-1);
    ASSERT_EQ(report.Photos.size(), 1u);
    ASSERT_EQ(report.Photos[0].Outcome, TPhotoOutcome::Written);
    const QImage result = wmtest::ReadImage(out.File(QStringLiteral("photo.png")));
    EXPECT_EQ(result.pixel(19, 14), qRgb(255, 255, 255));  // inside the centred 20 x 15 box
    // Taken by that batch: a later one reads the file again.
    EXPECT_FALSE(job.TakePreparedWatermark());
}

TEST_F(WatermarkCheck, TextWatermarkNeedsNoPicture) {
    panel.PictureSource = false;
    panel.Text = QStringLiteral("Studio");
    panel.PicturePath = WriteBytes(files.File(QStringLiteral("broken.png")), "broken");
    EXPECT_EQ(ApplyWTParam(panel, {}, job), QString());
}

TEST(WatermarkLimit, TwiceWhatTheLargestBoxShows) {
    struct Case {
        QSize picture;
        QList<QSize> photos;
        int wtSize;
        QSize limit;
    };
    const Case cases[] = {
        // Boxes 200 x 150 and 100 x 100: the larger shows the picture at a quarter.
        {{800, 600}, {{400, 300}, {200, 200}}, 50, {400, 300}},
        // The tall box limits a wide picture by its width.
        {{1000, 100}, {{100, 1000}}, 100, {200, 20}},
        // A box that shows more than half of the picture keeps all of it.
        {{800, 600}, {{1000, 800}}, 50, {800, 600}},
        // Unknown photo sizes and empty boxes say nothing.
        {{800, 600}, {{0, 0}}, 50, {}},
        {{800, 600}, {}, 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.width());
        EXPECT_EQ(WatermarkLimit(c.picture, c.photos, c.wtSize), c.limit);
    }
}

TEST(WatermarkLimit, AReducedPictureDrawsAsTheWholeOne) {
    TTempFolder files;
    const QString path = WriteGradient(files.File(QStringLiteral("big.png")), 960, 720);
    const QSize photo(300, 200);
    const int wtSize = 40;
    const QSize limit = WatermarkLimit(QSize(960, 720), {photo}, wtSize);
    ASSERT_LT(limit.width(), 960);

    const TWatermarkPicture whole = LoadWatermarkPicture(path);
    const TWatermarkPicture reduced = LoadWatermarkPicture(path, limit);
    ASSERT_TRUE(whole.Ok());
    ASSERT_TRUE(reduced.Ok());
    EXPECT_EQ(QSize(reduced.Picture.Width(), reduced.Picture.Height()), limit);
    // 960 x 720 reduced for a 120 x 80 box: no exact integer size of that aspect is near twice
    // the box, so the size is one that the box still fits as it fits the whole picture.

    TWaterMarkSettings settings;
    settings.WTPaintType = true;
    settings.WTSize = wtSize;
    settings.WTBlend = 25;
    settings.WTType = wtCentre;
    const auto draw = [&](const TBitmap32& watermark) {
        TBitmap32 canvas = wmtest::Solid(photo.width(), photo.height(), 0xFF204060u);
        TRandom random(1);
        DrawPlacement(TPlacementInput{settings, watermark, random}, canvas, canvas);
        return canvas;
    };
    const TBitmap32 expected = draw(whole.Picture);
    const TBitmap32 actual = draw(reduced.Picture);
    // The same box is covered: only the resampling of the inside differs.
    EXPECT_EQ(
        wmtest::ChangedArea(wmtest::Solid(photo.width(), photo.height(), 0xFF204060u), actual),
        wmtest::ChangedArea(wmtest::Solid(photo.width(), photo.height(), 0xFF204060u), expected));
    int most = 0;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            for (int shift : {0, 8, 16, 24})
                most = std::max(most, std::abs(int((expected.Pixel(x, y) >> shift) & 0xFF) -
                                               int((actual.Pixel(x, y) >> shift) & 0xFF)));
    EXPECT_LE(most, 3);
}

}  // namespace
