// Every file of the public test data, damaged ones included: each loads (matching its reference
// picture where one exists) or fails with an error text, leaving the bitmap as it was. Nothing
// may crash, hang or allocate a declared size above the pixel limit; the suite also runs under
// AddressSanitizer and UBSan.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <cmath>

#include "FormatTestSupport.h"
#include "TPictureCodec.h"

using namespace testing_tessary;

namespace {

bool IsPictureInput(const QString& path) {
    static const QStringList kSkipped = {QStringLiteral("txt"), QStringLiteral("md"),
                                         QStringLiteral("tsv"), QStringLiteral("json"),
                                         QStringLiteral("README")};
    return !path.contains(QStringLiteral("/ref/")) &&
           !path.contains(QStringLiteral("/LICENSES/")) &&
           !kSkipped.contains(QFileInfo(path).suffix()) &&
           !QFileInfo(path).fileName().startsWith(QStringLiteral("README"));
}

QStringList AllInputs() {
    QStringList files;
    QDirIterator it(TestDataDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsPictureInput(path)) files << path;
    }
    files.sort();
    return files;
}

// The reference decode shipped beside a file: ref/<name>.png, or ref/<base name>.png / .tif.
QString ReferenceFor(const QString& path) {
    const QFileInfo info(path);
    const QString ref = info.absolutePath() + QStringLiteral("/ref/");
    for (const QString& name : {info.fileName(), info.completeBaseName()})
        for (const char* ext : {".png", ".tif"}) {
            const QString candidate = ref + name + QLatin1String(ext);
            if (QFileInfo::exists(candidate)) return candidate;
        }
    return {};
}

// Colour PSNR over the pixels that are visible in both pictures, and the share of pixels whose
// visibility (alpha at least half) differs.
struct TComparison {
    double Psnr = 99;
    double VisibilityMismatch = 0;
};

TComparison Compare(const TBitmap32& a, const TBitmap32& b) {
    double sum = 0;
    std::size_t samples = 0, mismatched = 0;
    const std::size_t n = std::size_t(a.Width()) * std::size_t(a.Height());
    for (std::size_t i = 0; i < n; ++i) {
        const TColor32 p = a.Bits()[i], q = b.Bits()[i];
        const bool pv = AlphaComponent(p) >= 128, qv = AlphaComponent(q) >= 128;
        if (pv != qv) ++mismatched;
        if (!pv || !qv) continue;
        for (int s = 0; s < 24; s += 8) {
            const double d = double((p >> s) & 0xFF) - double((q >> s) & 0xFF);
            sum += d * d;
        }
        samples += 3;
    }
    TComparison c;
    if (samples && sum > 0) c.Psnr = 10 * std::log10(255.0 * 255.0 * double(samples) / sum);
    c.VisibilityMismatch = n ? double(mismatched) / double(n) : 0;
    return c;
}

// Files whose reference was made under another rule (tested in the format's own test), and
// files where the generic Qt fallback (not one of the readers of imaging/formats) differs from
// the reference or reports another size before decoding than after. Each still must load or
// fail cleanly.
struct TKnownDifference {
    const char* File;
    const char* Why;
};
constexpr TKnownDifference kKnownDifferences[] = {
    {"tga/rgba.tga", "the reference reads the 8-bit alpha byte as 4 bits"},
    {"wmf/pillow_drawing.wmf", "the reference is rendered at 72 dpi, ours at 96 dpi"},
    {"damaged/gif/image-gif_issue-117-out-of-range.gif", "size before decoding is the frame's"},
    {"gif/border_touching_layers.gif", "first frame not placed on the transparent screen"},
    {"gif/issue_1455_undersized.gif", "first frame not placed on the transparent screen"},
};

const TKnownDifference* KnownDifference(const QString& path) {
    for (const TKnownDifference& d : kKnownDifferences)
        if (path.endsWith(QLatin1Char('/') + QLatin1String(d.File))) return &d;
    return nullptr;
}

TEST(FormatSweep, DecompressionBombsAreRefusedBeforeDecoding) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    // 26 bytes that declare an 11390 x 13680 canvas.
    const QString path =
        TestDataDir() + QStringLiteral("/damaged/gif/image-gif_issue-96-small-codesize-2.gif");
    TBitmap32 bitmap;
    const QString error = LoadFile(bitmap, path);
    EXPECT_TRUE(error.startsWith(QStringLiteral("LoadPictureToBitmap32: "))) << error.toStdString();
    EXPECT_TRUE(bitmap.Empty());
}

TEST(FormatSweep, EveryFileLoadsToItsReferenceOrFailsCleanly) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    const QStringList files = AllInputs();
    ASSERT_GT(files.size(), 500);
    int loaded = 0, refused = 0, compared = 0;
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        TBitmap32 bitmap(3, 2);
        bitmap.Clear(Color32(1, 2, 3));
        const QString error = LoadFile(bitmap, path);
        if (!error.isEmpty()) {
            ++refused;
            EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(3, 2));
            EXPECT_EQ(bitmap.Pixel(2, 1), Color32(1, 2, 3));
            continue;
        }
        ++loaded;
        ASSERT_FALSE(bitmap.Empty());
        EXPECT_LE(std::int64_t(bitmap.Width()) * bitmap.Height(), MaxPicturePixels);
        EXPECT_EQ(bitmap.DrawMode, dmBlend);
        if (const TKnownDifference* known = KnownDifference(path)) {
            std::printf("known difference, not compared: %s (%s)\n", known->File, known->Why);
            continue;
        }

        QSize size;
        QString sizeError;
        if (ReadPictureSize(path, size, sizeError)) {
            EXPECT_EQ(size, QSize(bitmap.Width(), bitmap.Height())) << "size without decoding";
        }

        const QString reference = ReferenceFor(path);
        if (reference.isEmpty()) continue;
        const TBitmap32 expected = LoadReference(reference);
        if (expected.Empty()) continue;
        ++compared;
        ASSERT_EQ(QSize(bitmap.Width(), bitmap.Height()),
                  QSize(expected.Width(), expected.Height()))
            << reference.toStdString();
        const TComparison c = Compare(bitmap, expected);
        EXPECT_GE(c.Psnr, 30.0) << reference.toStdString();
        EXPECT_LE(c.VisibilityMismatch, 0.01) << reference.toStdString();
    }
    std::printf("swept %d files: %d loaded (%d compared with a reference), %d refused\n",
                int(files.size()), loaded, compared, refused);
}

}  // namespace
