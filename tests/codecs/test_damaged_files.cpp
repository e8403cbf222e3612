// Damaged and hostile files: the loader survives every one, refuses bombs before allocating,
// and still reads the pixels where only the metadata is broken.
#include <gtest/gtest.h>

#include <QDirIterator>

#include "CodecTestSupport.h"
#include "TPictureCodec.h"

using namespace testing_tessary;

// Every file in the damaged set and in pngsuite must either load or fail without touching the
// bitmap it was given.
TEST(DamagedFiles, EveryFileLoadsOrFailsCleanly) {
    TESSARY_REQUIRE_TESTDATA();
    QStringList files;
    for (const char* dir : {"/damaged", "/png/pngsuite"}) {
        QDirIterator it(TestDataDir() + QLatin1String(dir), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Files under /ref/ are skipped and not loaded as test inputs.
            if (!path.contains(QStringLiteral("/ref/"))) files << path;
        }
    }
    // Guards against a data folder with no files, which would let the loop pass without checking
    // anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        TBitmap32 b(2, 2);
        // A known 2×2 grey bitmap, so a failed load can be seen to leave it as it was.
        b.Clear(Color32(9, 9, 9));
        const QString error = Load(b, path);
        if (error.isEmpty()) {
            EXPECT_FALSE(b.Empty());
            // A picture that loads must be non-empty and stay within the pixel limit, so size
            // bombs cannot get through.
            EXPECT_LE(std::int64_t(b.Width()) * b.Height(), MaxPicturePixels);
        } else {
            // On failure the bitmap keeps both its size and its pixels.
            EXPECT_EQ(QSize(b.Width(), b.Height()), QSize(2, 2));
            EXPECT_EQ(b.Pixel(1, 1), Color32(9, 9, 9));
        }
        QSize size;
        QString sizeError;
        // Only reading the size is tested here: its result is not checked, it just must not crash.
        ReadPictureSize(path, size, sizeError);  // must not crash either
    }
}

TEST(DamagedFiles, JpegCasesGiveTheExpectedResult) {
    TESSARY_REQUIRE_TESTDATA();
    const QString dir = TestDataDir() + QStringLiteral("/damaged/jpeg/");
    struct Case {
        const char* file;
        // An empty size means the file must be refused; any other size means it must load at
        // exactly that size.
        QSize size;  // empty: must be refused
    } cases[] = {
        {"oiio_bomb-65500x65500.jpg", {}},
        {"oiio_bomb-progressive-65500x65500.jpg", {}},
        {"libvips_truncated.jpg", {}},
        {"pillow_truncated_jpeg.jpg", {}},
        {"pillow_exif-ifd-offset.jpg", {200, 200}},
        {"pillow_invalid-exif.jpg", {200, 200}},
        {"pillow_multiple_exif.jpg", {1, 1}},
        {"oiio_corrupt-exif-recursive-ifd.jpg", {1, 1}},
        {"oiio_corrupt-exif.jpg", {256, 256}},
        {"oiio_corrupt-exif-deep-ifds.jpg", {1, 1}},
        {"oiio_corrupt-icc-4552.jpg", {}},  // its scan ends early too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TBitmap32 b;
        const QString error = Load(b, dir + QString::fromLatin1(c.file));
        if (c.size.isEmpty()) {
            // Refusals carry the loader's prefix, then the reason.
            EXPECT_TRUE(error.startsWith(QStringLiteral("LoadPictureToBitmap32: ")))
                << error.toStdString();
        } else {
            // Broken EXIF or IFD data must not stop the pixels from loading: no error and the
            // expected size.
            EXPECT_EQ(error, QString());
            EXPECT_EQ(QSize(b.Width(), b.Height()), c.size);
        }
    }
}
