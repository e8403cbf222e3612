// Our own readers and the library adapters against the reference decodes that came with the
// public test files.
#include <gtest/gtest.h>

#include <QFile>

#include "FormatTestSupport.h"

using namespace testing_tessary;

namespace {

// One pairing of an input file with the reference decode it must match. Tolerance is passed to
// PicturesNear: 0 for 8-bit sources and kNarrowed for 16-bit ones.
struct TReferenceCase {
    const char* File;
    const char* Reference;
    int Tolerance;
};

// gtest uses this to describe a parameter, so a failing case is reported by its input path rather
// than as raw struct bytes.
void PrintTo(const TReferenceCase& c, std::ostream* os) {
    *os << c.File;
}

class FormatReferences : public ::testing::TestWithParam<TReferenceCase> {};

// Decodes the file, compares it with its reference within the case's tolerance, and then checks
// that ReadPictureSize reports the reference's dimensions.
TEST_P(FormatReferences, DecodesLikeTheReference) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    const TReferenceCase& c = GetParam();
    const TBitmap32 expected = LoadReference(DataPath(c.Reference));
    // An empty reference means it failed to load, so the test stops here rather than comparing
    // against nothing.
    ASSERT_FALSE(expected.Empty()) << c.Reference;
    TBitmap32 loaded;
    // LoadFile returns an error text, which is empty on success.
    ASSERT_EQ(LoadFile(loaded, DataPath(c.File)), QString());
    EXPECT_TRUE(PicturesNear(loaded, expected, c.Tolerance));
    QSize size;
    QString error;
    // The size query is a separate path from the full decode, so it is checked against the same
    // reference dimensions.
    ASSERT_TRUE(ReadPictureSize(DataPath(c.File), size, error)) << error.toStdString();
    EXPECT_EQ(size, QSize(expected.Width(), expected.Height()));
}

// 16-bit samples are narrowed with rounding; the references were narrowed by Qt.
constexpr int kNarrowed = 1;

// The bottom-left and RLE variants all share the top-left reference, so row order and run-length
// decoding must give exactly the same pixels as the plain file.
INSTANTIATE_TEST_SUITE_P(
    Tga, FormatReferences,
    ::testing::Values(TReferenceCase{"tga/rgb-gimp-2.8.10-top-left.tga",
                                     "tga/ref/rgb-gimp-2.8.10-top-left.tga.png", 0},
                      TReferenceCase{"tga/rgb-gimp-2.8.10-bottom-left.tga",
                                     "tga/ref/rgb-gimp-2.8.10-top-left.tga.png", 0},
                      TReferenceCase{"tga/rgb-gimp-2.8.10-rle-top-left.tga",
                                     "tga/ref/rgb-gimp-2.8.10-top-left.tga.png", 0},
                      TReferenceCase{"tga/rgb-gimp-2.8.10-rle-bottom-left.tga",
                                     "tga/ref/rgb-gimp-2.8.10-top-left.tga.png", 0},
                      TReferenceCase{"tga/rgb16.tga", "tga/ref/rgb16.tga.png", 0},
                      TReferenceCase{"tga/bw.tga", "tga/ref/bw.tga.png", 0},
                      TReferenceCase{"tga/bwa.tga", "tga/ref/bwa.tga.png", 0},
                      TReferenceCase{"tga/colormapped.tga", "tga/ref/colormapped.tga.png", 0}));

// pcx/rgb.pcx is also checked against the TGA reference with tolerance 0, so the two formats must
// decode that picture identically.
INSTANTIATE_TEST_SUITE_P(
    Pcx, FormatReferences,
    ::testing::Values(TReferenceCase{"pcx/rgb.pcx", "pcx/ref/rgb.pcx.png", 0},
                      TReferenceCase{"pcx/rgb.pcx", "tga/ref/rgb-gimp-2.8.10-top-left.tga.png", 0},
                      TReferenceCase{"pcx/bw.pcx", "pcx/ref/bw.pcx.png", 0},
                      TReferenceCase{"pcx/dice_rgba.pcx", "pcx/ref/dice_rgba.pcx.png", 0},
                      TReferenceCase{"pcx/indexed8.pcx", "pcx/ref/indexed8.pcx.png", 0},
                      TReferenceCase{"pcx/indexed4.pcx", "pcx/ref/indexed4.pcx.png", 0},
                      TReferenceCase{"pcx/16color.pcx", "pcx/ref/16color.pcx.png", 0},
                      TReferenceCase{"pcx/mono.pcx", "pcx/ref/mono.pcx.png", 0},
                      TReferenceCase{"pcx/ccbug_463951.pcx", "pcx/ref/ccbug_463951.pcx.png", 0}));

// The GIMP PSD is likewise checked against the TGA reference, and the 16-bit files allow kNarrowed
// for the rounding difference.
INSTANTIATE_TEST_SUITE_P(
    Psd, FormatReferences,
    ::testing::Values(TReferenceCase{"psd/kimageformats_metadata.psd",
                                     "psd/ref/kimageformats_metadata.psd.png", 0},
                      TReferenceCase{"psd/kimageformats_rgb-gimp-2.8.10.psd",
                                     "psd/ref/kimageformats_rgb-gimp-2.8.10.psd.png", 0},
                      TReferenceCase{"psd/kimageformats_rgb-gimp-2.8.10.psd",
                                     "tga/ref/rgb-gimp-2.8.10-top-left.tga.png", 0},
                      TReferenceCase{"psd/kimageformats_rgb16-raw-affinityphoto-1.8.5.psd",
                                     "psd/ref/kimageformats_rgb16-raw-affinityphoto-1.8.5.psd.png",
                                     kNarrowed},
                      TReferenceCase{"psd/kimageformats_argb16-raw-affinityphoto-1.8.5.psd",
                                     "psd/ref/kimageformats_argb16-raw-affinityphoto-1.8.5.psd.png",
                                     kNarrowed},
                      TReferenceCase{"psd/pillow_rgba.psd", "psd/ref/pillow_rgba.psd.png", 0}));

// rgba.tga stores 8-bit alpha (values up to 252) but its descriptor claims 4 alpha bits. The
// reference decoder scaled the byte as 4-bit alpha; ImageMagick, Pillow and GIMP take the byte
// as it is, and so do we: colours match the reference, alpha is the stored byte.
TEST(TgaAlpha, TakesTheStoredAlphaByte) {
    // This test uses a patched reference: colours come from the reference PNG and alpha from the
    // file's own bytes.
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    const QString path = DataPath("tga/rgba.tga");
    TBitmap32 expected = LoadReference(DataPath("tga/ref/rgba.tga.png"));
    ASSERT_EQ(expected.Width(), 32);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A TGA header is 18 bytes followed by an ID field whose length is byte 0; with an ID length
    // of 0, pixel data starts at offset 18.
    const int headerSize = 18 + std::uint8_t(bytes[0]);
    // The file needs 32 × 32 pixels of 4 bytes each, that is 4096 bytes, after the header;
    // otherwise the loop below would read past the end.
    ASSERT_GE(bytes.size(), headerSize + 32 * 32 * 4);
    for (int i = 0; i < 32 * 32; ++i) {
        TColor32& c = expected.Bits()[i];
        // The fourth byte of each 4-byte TGA pixel is alpha; it replaces the reference's alpha
        // unscaled.
        c = SetAlpha(c, std::uint8_t(bytes[headerSize + 4 * i + 3]));
    }
    TBitmap32 loaded;
    ASSERT_EQ(LoadFile(loaded, path), QString());
    // Tolerance 0, since both colours and alpha must now match exactly.
    EXPECT_TRUE(PicturesNear(loaded, expected, 0));
}

// Each .j2k codestream shares its reference with the .jp2 container, and the 16-bit Pillow files
// are compared with a TIFF reference using kNarrowed.
INSTANTIATE_TEST_SUITE_P(
    Jpeg2000, FormatReferences,
    ::testing::Values(TReferenceCase{"jp2/kimageformats_testcard_rgb.jp2",
                                     "jp2/ref/kimageformats_testcard_rgb.png", 0},
                      TReferenceCase{"jp2/kimageformats_testcard_gray.jp2",
                                     "jp2/ref/kimageformats_testcard_gray.png", 0},
                      TReferenceCase{"jp2/kimageformats_testcard_rgba.jp2",
                                     "jp2/ref/kimageformats_testcard_rgba.png", 0},
                      TReferenceCase{"jp2/kimageformats_testcard_rgba.j2k",
                                     "jp2/ref/kimageformats_testcard_rgba.png", 0},
                      TReferenceCase{"jp2/pillow_16bit.cropped.jp2",
                                     "jp2/ref/pillow_16bit.cropped.tif", kNarrowed},
                      TReferenceCase{"jp2/pillow_16bit.cropped.j2k",
                                     "jp2/ref/pillow_16bit.cropped.tif", kNarrowed}));

}  // namespace
