// The formats read through libraries (JPEG 2000, camera raw, HEIF/AVIF, WMF), the orientation
// rule for the formats that carry the EXIF tag, and the open dialog's list.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cmath>

#include "FormatTestSupport.h"
#include "HeifTestFiles.h"
#include "TOpenDialogFilter.h"
#include "TestFiles.h"

using namespace testing_tessary;

namespace {

QSize SizeOf(const TBitmap32& b) {
    return QSize(b.Width(), b.Height());
}

QSize SizeWithoutDecoding(const QString& path) {
    QSize size;
    QString error;
    ReadPictureSize(path, size, error);
    return size;
}

// Flat quadrants: red, green / blue, white; a turn or a mirror moves them.
TBitmap32 Quadrants(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       y < h / 2 ? (x < w / 2 ? Color32(220, 0, 0) : Color32(0, 200, 0))
                                 : (x < w / 2 ? Color32(0, 0, 230) : Color32(255, 255, 255)));
    return b;
}

bool Near(TColor32 a, TColor32 b, int tolerance) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
    return true;
}

TEST(Jpeg2000, LossyTiledFileMatchesItsReference) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    TBitmap32 loaded;
    ASSERT_EQ(LoadFile(loaded, DataPath("jp2/pillow_test-card-lossy-tiled.jp2")), QString());
    const TBitmap32 expected = LoadReference(DataPath("jp2/ref/pillow_test-card.png"));
    ASSERT_EQ(SizeOf(loaded), SizeOf(expected));
    EXPECT_GT(Psnr(loaded, expected), 45.0);
}

TEST(Jpeg2000, SizeHintsPickAReducedLevel) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    const QString path = DataPath("jp2/pillow_test-card-lossy-tiled.jp2");
    TBitmap32 loaded;
    QString error;
    LoadPictureToBitmap32(&loaded, path, 300, 200, error);
    ASSERT_EQ(error, QString());
    EXPECT_EQ(SizeOf(loaded), QSize(320, 240));  // the smallest level still at least 300 x 200
    LoadPictureToBitmap32(&loaded, path, 400, 200, error);
    EXPECT_EQ(SizeOf(loaded), QSize(640, 480));
}

TEST(CameraRaw, LoadsTheMainImageNotThePreview) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    const QString path = DataPath("raw/skia_sample_1mp.dng");
    TBitmap32 loaded;
    ASSERT_EQ(LoadFile(loaded, path), QString());
    // The embedded preview is 256 x 144.
    EXPECT_EQ(SizeOf(loaded), QSize(600, 338));
    EXPECT_EQ(SizeWithoutDecoding(path), QSize(600, 338));
    // A developed street scene, not a flat or black frame.
    int distinct = 0;
    for (int x = 1; x < loaded.Width(); x += 37)
        distinct += loaded.Pixel(x, 169) != loaded.Pixel(x - 1, 169);
    EXPECT_GT(distinct, 5);
}

TEST(Metafile, OwnSizeAt96DpiWithATransparentBackground) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    const QString path = DataPath("wmf/pillow_drawing.wmf");
    TBitmap32 loaded;
    ASSERT_EQ(LoadFile(loaded, path), QString());
    // 1369 units at 1200 units an inch.
    EXPECT_NEAR(loaded.Width(), 1369.0 / 1200.0 * 96.0, 1.0);
    EXPECT_EQ(SizeWithoutDecoding(path), SizeOf(loaded));
    EXPECT_EQ(AlphaComponent(loaded.Pixel(0, 0)), 0);
    EXPECT_EQ(loaded.Pixel(loaded.Width() / 2, loaded.Height() / 2), Color32(255, 0, 0));
}

TEST(Metafile, RenderedAtTheHintedSizeMatchesTheSystemRendering) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    const TBitmap32 expected = LoadReference(DataPath("wmf/ref/pillow_drawing.wmf.png"));
    TBitmap32 loaded;
    QString error;
    LoadPictureToBitmap32(&loaded, DataPath("wmf/pillow_drawing.wmf"), expected.Width(),
                          expected.Height(), error);
    ASSERT_EQ(error, QString());
    ASSERT_EQ(SizeOf(loaded), SizeOf(expected));
    // The reference has the system's white page; ours is transparent there.
    TBitmap32 onWhite(loaded.Width(), loaded.Height());
    onWhite.Clear(clWhite32);
    loaded.DrawTo(onWhite, 0, 0);
    // Another rasteriser: the edges of the shapes move by a pixel here and there.
    int differing = 0;
    for (int y = 0; y < onWhite.Height(); ++y)
        for (int x = 0; x < onWhite.Width(); ++x)
            differing += !Near(onWhite.Pixel(x, y), expected.Pixel(x, y), 64);
    EXPECT_LT(differing, onWhite.Width() * onWhite.Height() / 20);
}

TEST(Metafile, TheLargerHintDecidesAndTheOtherSideFollowsTheAspect) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    const QString path = DataPath("wmf/poi_santa.wmf");
    TBitmap32 own;
    ASSERT_EQ(LoadFile(own, path), QString());
    const double aspect = double(own.Width()) / own.Height();
    TBitmap32 wide, tall;
    QString error;
    LoadPictureToBitmap32(&wide, path, 400, 100, error);
    EXPECT_EQ(wide.Width(), 400);
    EXPECT_NEAR(wide.Height(), 400 / aspect, 1.0);
    LoadPictureToBitmap32(&tall, path, 100, 400, error);
    EXPECT_EQ(tall.Height(), 400);
    EXPECT_NEAR(tall.Width(), 400 * aspect, 1.0);
}

// 30 bytes whose header declares a record of 2 GB, which the library would allocate (found by
// fuzzing).
TEST(Metafile, AHeaderDeclaringARecordLargerThanTheFileIsRefused) {
    const QByteArray wmf =
        QByteArray::fromHex("010009000003c11100000600e60038425053000100000000000000000f0000");
    TBitmap32 bitmap(3, 2);
    const TLoadResult result =
        LoadPicture(TLoadSource::Memory(wmf, QStringLiteral("x.wmf")), {}, &bitmap);
    EXPECT_EQ(result.Status, TLoadStatus::Failed);
    // Refused by our check, before the library allocates.
    EXPECT_TRUE(result.Reason.contains(QStringLiteral("record"))) << result.Reason.toStdString();
    EXPECT_EQ(bitmap.Width(), 3);
}

// A text chunk declaring 2 GB in front of the pixels, which the PNG library would allocate (found
// by fuzzing).
TEST(Png, AChunkLongerThanTheFileIsRefused) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    const int idat = int(png.indexOf("IDAT")) - 4;
    ASSERT_GT(idat, 8);
    png.insert(idat, QByteArray::fromHex("7e000000") + "tEXt" + "Comment");
    TBitmap32 bitmap(3, 2);
    const TLoadResult result =
        LoadPicture(TLoadSource::Memory(png, QStringLiteral("x.png")), {}, &bitmap);
    EXPECT_EQ(result.Status, TLoadStatus::Failed);
    // Refused by our check, before the library allocates.
    EXPECT_TRUE(result.Reason.contains(QStringLiteral("chunk"))) << result.Reason.toStdString();
    EXPECT_EQ(bitmap.Width(), 3);
}

// The picture turned as EXIF orientation 6 says: 90 degrees clockwise.
TEST(Orientation, WebpWithExifOrientationLoadsUpright) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    TBitmap32 turned, plain;
    ASSERT_EQ(LoadFile(turned, DataPath("webp/pillow_hopper_orientation_6.webp")), QString());
    ASSERT_EQ(LoadFile(plain, DataPath("webp/pillow_hopper.webp")), QString());
    ASSERT_EQ(SizeOf(turned), SizeOf(plain));
    EXPECT_GT(Psnr(turned, plain), 30.0);  // about 9 dB when not turned
}

TEST(Orientation, TiffOrientationTagTurnsThePicture) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("turned.tif"));
    const TBitmap32 source = Quadrants(40, 20);
    const QImage image(reinterpret_cast<const uchar*>(source.Bits()), 40, 20, 160,
                       QImage::Format_ARGB32);
    QImageWriter writer(path, "tiff");
    if (!writer.supportsOption(QImageIOHandler::ImageTransformation)) GTEST_SKIP();
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(image));
    TBitmap32 loaded;
    ASSERT_EQ(LoadFile(loaded, path), QString());
    ASSERT_EQ(SizeOf(loaded), QSize(20, 40));
    EXPECT_EQ(SizeWithoutDecoding(path), QSize(20, 40));
    // Turned clockwise: the blue bottom-left quadrant is now top-left.
    EXPECT_EQ(loaded.Pixel(2, 2), Color32(0, 0, 230));
    EXPECT_EQ(loaded.Pixel(17, 37), Color32(0, 200, 0));
}

struct THeifCase {
    heif_compression_format Format;
    const char* Extension;
};

class HeifFiles : public ::testing::TestWithParam<THeifCase> {};

TEST_P(HeifFiles, LoadWithAlphaAndMetadata) {
    TBitmap32 source = Quadrants(64, 48);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 8; ++y) source.SetPixel(x, y, SetAlpha(source.Pixel(x, y), 0));
    // A TIFF-structured EXIF block holding orientation 6; HEIF turns by its own transformation
    // boxes, so the pixels must not be turned by this tag a second time.
    const QByteArray exif =
        QByteArray::fromHex("49492a00080000000100120103000100000006000000000000");
    const QByteArray bytes = EncodeHeif(source, GetParam().Format, exif);
    if (bytes.isEmpty()) GTEST_SKIP() << "no encoder for this format here";
    QTemporaryDir dir;
    const QString path =
        dir.filePath(QStringLiteral("photo") + QLatin1String(GetParam().Extension));
    ASSERT_TRUE(WriteAll(path, bytes));

    TBitmap32 loaded;
    ASSERT_EQ(LoadFile(loaded, path), QString());
    ASSERT_EQ(SizeOf(loaded), QSize(64, 48));
    EXPECT_EQ(SizeWithoutDecoding(path), QSize(64, 48));
    EXPECT_LE(AlphaComponent(loaded.Pixel(30, 2)), 8);
    EXPECT_TRUE(Near(loaded.Pixel(8, 16), Color32(220, 0, 0), 24));
    EXPECT_TRUE(Near(loaded.Pixel(56, 40), Color32(255, 255, 255), 24));
    ASSERT_TRUE(loaded.Metadata);
    EXPECT_EQ(loaded.Metadata->Exif, exif);
}

INSTANTIATE_TEST_SUITE_P(Formats, HeifFiles,
                         ::testing::Values(THeifCase{heif_compression_HEVC, ".heic"},
                                           THeifCase{heif_compression_AV1, ".avif"}),
                         [](const auto& row) { return std::string(row.param.Extension + 1); });

TEST(OpenDialog, OffersOnlyWhatLoads) {
    const std::vector<TFileFilter> filters = OpenImageDialogFilters();
    ASSERT_GE(filters.size(), 3u);
    EXPECT_EQ(filters.front().Name, QStringLiteral("Все поддерживаемые форматы"));
    EXPECT_EQ(filters.back().Description(), QStringLiteral("Все файлы (*.*)"));
    QStringList firstPatterns, allPatterns;
    for (std::size_t i = 1; i + 1 < filters.size(); ++i) {
        firstPatterns << filters[i].Patterns.first();
        allPatterns << filters[i].Patterns;
    }
    EXPECT_EQ(filters.front().Patterns, firstPatterns);
    for (const char* own : {"*.pcx", "*.tga", "*.psd", "*.dcx", "*.jp2", "*.j2k", "*.crw", "*.wmf",
                            "*.heic", "*.avif", "*.jpg"})
        EXPECT_TRUE(allPatterns.contains(QLatin1String(own))) << own;
    for (const char* missing : {"*.emf", "*.dcm", "*.iev", "*.lyr", "*.all", "*.wdp"})
        EXPECT_FALSE(allPatterns.contains(QLatin1String(missing))) << missing;
    EXPECT_TRUE(
        OpenImageDialogQtFilter().startsWith(QStringLiteral("Все поддерживаемые форматы (*.")));
}

}  // namespace

// The HEVC encoder library keeps a few small allocations of every encoder it opens and never
// frees them; that is not ours to fix, and the leak checker must not stop the suite for it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libx265\n";
}
