// Our readers of device-independent bitmaps, BMP files and icons: header versions, depths, bit
// fields, run-length codes, the alpha rule, icon masks and the choice among an icon's pictures,
// and hostile headers. Files are made here where the exact pixels matter; the public suites
// check what real writers produce.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <cmath>
#include <vector>

#include "FormatTestSupport.h"

using namespace testing_tessary;

namespace {

// A BMP as a writer lays it out: file header, info header (masks inside from 52 bytes on,
// after a 40-byte one), palette, pixels, then anything the header points at.
struct TBmpLayout {
    // The info header's size in bytes; MakeBmp writes only the fields it knows and leaves the rest
    // zero.
    int HeaderSize = 40;
    int Width = 1;
    int Height = 1;  // negative: top-down
    // Written as given, so invalid bit counts can be tested.
    int Bits = 24;
    // Written as given; 0 means no compression.
    int Compression = 0;
    std::vector<std::uint32_t> Masks;  // red, green, blue[, alpha]
    std::vector<TColor32> Palette;     // stored as blue, green, red, 0
    QByteArray Pixels;
    std::uint32_t ColourSpace = 0;  // fifth version: 'MBED' for an embedded profile
    QByteArray Profile;             // placed after the pixels
};

// Each value is cut to its low byte.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(char(v));
    return b;
}

// Little-endian, as BMP and icon fields are; the array must already reach at + 1.
void Put16(QByteArray& b, int at, std::uint32_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void Put32(QByteArray& b, int at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// Lays out a whole BMP from TBmpLayout: info header fields at their standard offsets, then masks,
// palette, pixels and profile, with the pixel offset and file size filled in last.
QByteArray MakeBmp(const TBmpLayout& s) {
    QByteArray info(s.HeaderSize, '\0');
    Put32(info, 0, std::uint32_t(s.HeaderSize));
    Put32(info, 4, std::uint32_t(s.Width));
    Put32(info, 8, std::uint32_t(s.Height));
    Put16(info, 12, 1);
    Put16(info, 14, std::uint32_t(s.Bits));
    Put32(info, 16, std::uint32_t(s.Compression));
    // The colours-used field equals the number of palette entries given, so a short palette leaves
    // higher indices without an entry.
    Put32(info, 32, std::uint32_t(s.Palette.size()));
    QByteArray masks(int(s.Masks.size()) * 4, '\0');
    for (std::size_t i = 0; i < s.Masks.size(); ++i) Put32(masks, int(i) * 4, s.Masks[i]);
    // From 52 bytes up, the header has room for the masks at offset 40; a 40-byte header gets them
    // after it, and the pixel offset below counts them there.
    if (s.HeaderSize >= 52) {
        info.replace(40, masks.size(), masks);
        masks.clear();
    }
    QByteArray palette;
    for (TColor32 c : s.Palette)
        palette += Bytes({BlueComponent(c), GreenComponent(c), RedComponent(c), 0});
    // Pixels start after the 14-byte file header and all that precedes them: a 40-byte header and
    // a one-entry palette give 14 + 40 + 4 = 58.
    const int offset = 14 + int(info.size() + masks.size() + palette.size());
    // In a 124-byte header the colour-space type sits at 56, and the profile's offset and size at
    // 112 and 116; that offset counts from the info header, so it is the pixel offset minus 14,
    // plus the pixels.
    if (s.HeaderSize == 124 && s.ColourSpace) {
        Put32(info, 56, s.ColourSpace);
        Put32(info, 112, std::uint32_t(offset - 14 + s.Pixels.size()));
        Put32(info, 116, std::uint32_t(s.Profile.size()));
    }
    QByteArray file("BM", 2);
    file += QByteArray(12, '\0');
    Put32(file, 10, std::uint32_t(offset));
    file += info + masks + palette + s.Pixels + s.Profile;
    // The file size is written only once everything has been appended.
    Put32(file, 2, std::uint32_t(file.size()));
    return file;
}

// Reads from memory; the file name gives the reader a .bmp name.
TLoadResult LoadBytes(const QByteArray& bmp, TBitmap32& out) {
    return LoadPicture(TLoadSource::Memory(bmp, QStringLiteral("test.bmp")), {}, &out);
}

constexpr TColor32 kRed = Color32(255, 0, 0), kGreen = Color32(0, 255, 0),
                   kBlue = Color32(0, 0, 255), kBlack = clBlack32, kWhite = clWhite32;

struct TPixelCase {
    const char* Name;
    TBmpLayout Layout;
    std::vector<TColor32> Expected;  // the upright picture, row by row from the top
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const TPixelCase& c, std::ostream* os) {
    *os << c.Name;
}

class BmpPixels : public ::testing::TestWithParam<TPixelCase> {};

TEST_P(BmpPixels, DecodeExactly) {
    const TPixelCase& c = GetParam();
    // The expected bitmap is upright, with the stored height's absolute value, so top-down layouts
    // compare the same way.
    TBitmap32 expected(c.Layout.Width, std::abs(c.Layout.Height));
    // Guards the copy below: the expected list must hold exactly width times height pixels.
    ASSERT_EQ(c.Expected.size(), std::size_t(expected.Width()) * std::size_t(expected.Height()));
    std::copy(c.Expected.begin(), c.Expected.end(), expected.Bits());
    TBitmap32 loaded;
    const TLoadResult result = LoadBytes(MakeBmp(c.Layout), loaded);
    ASSERT_TRUE(result.Ok()) << result.Reason.toStdString();
    // A tolerance of 0: every pixel must match exactly.
    EXPECT_TRUE(BitmapsNear(loaded, expected, 0));
}

// clang-format off
// Rows are stored bottom-up unless the height is negative.
INSTANTIATE_TEST_SUITE_P(Depths, BmpPixels, ::testing::Values(
    TPixelCase{"1-bit, short palette: index 1 has no entry",
        {40, 3, 2, 1, 0, {}, {kRed}, Bytes({0x40, 0, 0, 0, 0xA0, 0, 0, 0})},
        {kBlack, kRed, kBlack,
         kRed, kBlack, kRed}},
    TPixelCase{"2-bit",
        {40, 4, 1, 2, 0, {}, {kRed, kGreen, kBlue, kWhite}, Bytes({0x1B, 0, 0, 0})},
        {kRed, kGreen, kBlue, kWhite}},
    TPixelCase{"4-bit top-down",
        {40, 2, -2, 4, 0, {}, {kRed, kGreen, kBlue}, Bytes({0x01, 0, 0, 0, 0x2F, 0, 0, 0})},
        {kRed, kGreen,
         kBlue, kBlack}},
    TPixelCase{"24-bit, row padding",
        {40, 1, 2, 24, 0, {}, {}, Bytes({0, 0, 255, 0, 0, 255, 0, 0})},
        {kGreen,
         kRed}},
    TPixelCase{"16-bit plain is 5-5-5, rounded to 8 bits",
        {40, 2, 1, 16, 0, {}, {}, Bytes({0x1F, 0x80, 0x01, 0x0C})},
        {kBlue, Color32(25, 0, 8)}},
    TPixelCase{"16-bit 5-6-5 bit fields in a 52-byte header",
        {52, 2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, Bytes({0xE0, 0x07, 0x41, 0x08})},
        {kGreen, Color32(8, 8, 8)}},
    TPixelCase{"4-4-4-4 with alpha (Photoshop's 56-byte header)",
        {56, 1, 1, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, {}, Bytes({0x0F, 0x8F, 0, 0})},
        {Color32(255, 0, 255, 136)}},
    TPixelCase{"bit fields without a red mask read red 0",
        {52, 1, 1, 16, 3, {0, 0x07E0, 0x001F}, {}, Bytes({0xFF, 0xFF, 0, 0})},
        {Color32(0, 255, 255)}},
    TPixelCase{"10-bit fields, alpha bits by the alpha-bit-field code",
        {40, 1, 1, 32, 6, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, {},
         Bytes({0xFF, 0x03, 0, 0x80})},
        {Color32(0, 0, 255, 170)}}));

// 32-bit pictures: the fourth byte is alpha only where the header names an alpha mask; a
// plain picture whose alpha is 0 everywhere was written without alpha and shows opaque.
INSTANTIATE_TEST_SUITE_P(Alpha, BmpPixels, ::testing::Values(
    TPixelCase{"40-byte header: the fourth byte is not alpha",
        {40, 2, 1, 32, 0, {}, {}, Bytes({0, 0, 255, 0x80, 255, 0, 0, 0x01})},
        {kRed, kBlue}},
    TPixelCase{"fifth version with an alpha mask: alpha kept",
        {124, 2, 1, 32, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {},
         Bytes({0, 0, 255, 0x80, 255, 0, 0, 0})},
        {Color32(255, 0, 0, 0x80), Color32(0, 0, 255, 0)}},
    TPixelCase{"fifth version with an alpha mask but no alpha written: opaque",
        {124, 2, 1, 32, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {},
         Bytes({0, 0, 255, 0, 255, 0, 0, 0})},
        {kRed, kBlue}},
    TPixelCase{"bit fields with an alpha mask: alpha as stored, even all 0",
        {56, 2, 1, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {},
         Bytes({0, 0, 255, 0, 255, 0, 0, 0})},
        {Color32(255, 0, 0, 0), Color32(0, 0, 255, 0)}}));

// Run-length codes: 0,0 ends a row, 0,1 the picture, 0,2,dx,dy jumps, 0,n starts n literal
// pixels padded to an even byte count. Pixels no code reaches are opaque black.
INSTANTIATE_TEST_SUITE_P(RunLength, BmpPixels, ::testing::Values(
    TPixelCase{"RLE8: literal with pad, run, end of row, jump, end",
        {40, 4, 3, 8, 1, {}, {kWhite, kRed, kGreen, kBlue},
         Bytes({0, 3, 1, 2, 3, 0,  1, 0,  0, 0,  1, 3,  0, 2, 2, 1,  1, 1,  0, 1})},
        {kBlack, kBlack, kBlack, kRed,
         kBlue, kBlack, kBlack, kBlack,
         kRed, kGreen, kBlue, kWhite}},
    TPixelCase{"RLE8: a run past the row end is cut there, the stream may just stop",
        {40, 2, 2, 8, 1, {}, {kWhite, kRed}, Bytes({5, 1,  0, 0,  1, 0})},
        {kWhite, kBlack,
         kRed, kRed}},
    TPixelCase{"RLE4: alternating run, odd literal padded",
        {40, 6, 2, 4, 2, {}, {kWhite, kRed, kGreen, kBlue},
         Bytes({3, 0x12,  0, 0,  0, 5, 0x31, 0x20, 0x10, 0,  0, 1})},
        {kBlue, kRed, kGreen, kWhite, kRed, kBlack,
         kRed, kGreen, kRed, kBlack, kBlack, kBlack}},
    TPixelCase{"RLE24 (OS/2 header): run, odd literal padded",
        {64, 4, 1, 24, 4, {}, {},
         Bytes({1, 0, 0, 255,  0, 3, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0,  0, 1})},
        {kRed, kGreen, kBlue, kWhite}}));
// clang-format on

TEST(BmpReader, EmbeddedProfileIsKept) {
    // A fifth-version header over one 24-bit pixel; the profile bytes follow the pixels, and the
    // header points at them.
    TBmpLayout layout{124, 1, 1, 24, 0, {}, {}, Bytes({1, 2, 3, 0})};
    layout.ColourSpace = 0x4D424544;  // 'MBED'
    layout.Profile = QByteArray("a profile's bytes");
    TBitmap32 loaded;
    ASSERT_TRUE(LoadBytes(MakeBmp(layout), loaded).Ok());
    // Metadata must exist, and its Icc must be exactly the embedded bytes.
    ASSERT_TRUE(loaded.Metadata);
    EXPECT_EQ(loaded.Metadata->Icc, layout.Profile);
}

TEST(BmpReader, BadHeadersAndShortDataAreRefusedBeforeAllocating) {
    struct Case {
        const char* Name;
        QByteArray File;
    };
    // Byte 26 is the planes field: 14 bytes of file header plus 12 into the info header.
    QByteArray badPlanes = MakeBmp({40, 2, 2, 24, 0, {}, {}, QByteArray(16, '\0')});
    badPlanes[26] = 2;
    QByteArray badHeader = MakeBmp({40, 2, 2, 24, 0, {}, {}, QByteArray(16, '\0')});
    // Byte 14 is the low byte of the info header's size, which now reads 41.
    badHeader[14] = 41;
    // Each file is wrong in one way: too few pixel bytes for its size, an impossible width or
    // depth, run-length codes where the header rules them out, a picture format inside the bitmap,
    // or a file header alone.
    const Case cases[] = {
        {"cut uncompressed rows", MakeBmp({40, 100, 100, 24, 0, {}, {}, QByteArray(100, '\0')})},
        {"a few run-length bytes for 5000 x 5000",
         MakeBmp({40, 5000, 5000, 8, 1, {}, {kRed}, Bytes({0, 1})})},
        {"zero width", MakeBmp({40, 0, 2, 24, 0, {}, {}, QByteArray(16, '\0')})},
        {"bit count 7", MakeBmp({40, 2, 2, 7, 0, {}, {}, QByteArray(16, '\0')})},
        {"run-length stored top-down", MakeBmp({40, 2, -2, 8, 1, {}, {kRed}, Bytes({0, 1})})},
        {"run-length 8 at 4 bits", MakeBmp({40, 2, 2, 4, 1, {}, {kRed}, Bytes({0, 1})})},
        {"embedded PNG", MakeBmp({124, 2, 2, 0, 5, {}, {}, QByteArray("\x89PNG", 4)})},
        {"two planes", badPlanes},
        {"41-byte header", badHeader},
        {"file header only", QByteArray("BM", 2) + QByteArray(16, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts at 3 by 2, so the width check shows that a refused file leaves the output as it
        // was.
        TBitmap32 bitmap(3, 2);
        const TLoadResult result = LoadBytes(c.File, bitmap);
        // Each file must fail, with a reason given.
        EXPECT_EQ(result.Status, TLoadStatus::Failed);
        EXPECT_FALSE(result.Reason.isEmpty());
        EXPECT_EQ(bitmap.Width(), 3);
    }
}

// Every reference decode that came with the public BMP and icon files, exactly; a top-down
// file must decode like its bottom-up twin's reference.
TEST(DibReaders, PublicFilesDecodeExactlyLikeTheirReferences) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    int compared = 0;
    // References are PNG files named after the file they decode, such as X.bmp.png for X.bmp.
    QDirIterator it(TestDataDir(), {QStringLiteral("*.bmp.png"), QStringLiteral("*.ico.png")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString reference = it.next();
        // The decoded files sit one folder above the reference's own.
        const QString folder = QFileInfo(reference).absolutePath() + QStringLiteral("/../");
        const QString name = QFileInfo(reference).completeBaseName();  // X.bmp
        const TBitmap32 expected = LoadReference(reference);
        ASSERT_FALSE(expected.Empty()) << reference.toStdString();
        // Beside ref/, or in the suite's good and questionable folders next to it.
        QStringList files = {folder + name, folder + QFileInfo(name).completeBaseName() +
                                                QStringLiteral("_Top_Down.bmp")};
        for (const char* sub : {"g/", "q/"}) files << folder + QLatin1String(sub) + name;
        for (const QString& file : files) {
            if (!QFileInfo::exists(file)) continue;
            SCOPED_TRACE(file.toStdString());
            TBitmap32 loaded;
            ASSERT_EQ(LoadFile(loaded, file), QString());
            // PicturesNear is used, so only the colour of fully transparent pixels may differ.
            EXPECT_TRUE(PicturesNear(loaded, expected, 0));
            QSize size;
            QString error;
            // The size read without decoding must agree with the reference as well.
            EXPECT_TRUE(ReadPictureSize(file, size, error));
            EXPECT_EQ(size, QSize(expected.Width(), expected.Height()));
            ++compared;
        }
    }
    // At least 10 files must have been compared, so a wrong folder cannot pass with nothing
    // checked.
    EXPECT_GE(compared, 10);
}

// Files of the public BMP suite that show the same picture in another layout.
TEST(BmpReader, LayoutsOfOnePictureDecodeIdentically) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    const struct {
        const char* File;
        const char* SameAs;
    } cases[] = {
        {"g/rgb24pal.bmp", "g/rgb24.bmp"},       {"g/rgb32.bmp", "g/rgb24.bmp"},
        {"g/rgb32bf.bmp", "g/rgb24.bmp"},        {"q/rgb32fakealpha.bmp", "g/rgb24.bmp"},
        {"g/pal8-0.bmp", "g/pal8.bmp"},          {"g/pal8os2.bmp", "g/pal8.bmp"},
        {"q/pal8os2v2.bmp", "g/pal8.bmp"},       {"g/pal8topdown.bmp", "g/pal8.bmp"},
        {"g/pal8v4.bmp", "g/pal8.bmp"},          {"g/pal8v5.bmp", "g/pal8.bmp"},
        {"g/pal8rle.bmp", "g/pal8.bmp"},         {"q/pal8offs.bmp", "g/pal8.bmp"},
        {"q/pal8oversizepal.bmp", "g/pal8.bmp"}, {"g/pal4rle.bmp", "g/pal4.bmp"},
        {"g/pal1wb.bmp", "g/pal1.bmp"},          {"g/rgb16-565pal.bmp", "g/rgb16-565.bmp"},
        {"q/rgba32abf.bmp", "q/rgba32.bmp"},     {"q/rgb24png.bmp", "g/rgb24.bmp"},
    };
    const QString dir = TestDataDir() + QStringLiteral("/bmp/bmpsuite/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TBitmap32 a, b;
        ASSERT_EQ(LoadFile(a, dir + QLatin1String(c.File)), QString());
        ASSERT_EQ(LoadFile(b, dir + QLatin1String(c.SameAs)), QString());
        // Each file and its twin must decode to identical pixels.
        EXPECT_TRUE(BitmapsNear(a, b, 0));
    }
    // A JPEG inside decides its own pixels: near the picture, as the sweep measures it.
    TBitmap32 jpeg, rgb24;
    ASSERT_EQ(LoadFile(jpeg, dir + QStringLiteral("q/rgb24jpeg.bmp")), QString());
    ASSERT_EQ(LoadFile(rgb24, dir + QStringLiteral("g/rgb24.bmp")), QString());
    ASSERT_EQ(QSize(jpeg.Width(), jpeg.Height()), QSize(rgb24.Width(), rgb24.Height()));
    double squares = 0;
    // Only the three lowest bytes of each pixel enter the error sum, for n pixels and 3n samples.
    const std::size_t n = std::size_t(jpeg.Width()) * std::size_t(jpeg.Height());
    for (std::size_t i = 0; i < n; ++i)
        for (int shift : {0, 8, 16}) {
            const double d = double((jpeg.Bits()[i] >> shift) & 0xFF) -
                             double((rgb24.Bits()[i] >> shift) & 0xFF);
            squares += d * d;
        }
    // Peak signal-to-noise ratio in decibels, 10 log10 of 255 squared times 3n over the summed
    // squared error, must exceed 30; an error sum of 0 makes the ratio infinite, which passes.
    EXPECT_GT(10 * std::log10(255.0 * 255.0 * 3.0 * double(n) / squares), 30.0);
}

// Pillow's expectations for its cursors: alpha from a 32-bit picture, or from the mask, where
// a set mask bit hides the pixel whatever its colour.
TEST(IcoReader, CursorsShowTheirAlphaOrTheirMask) {
    TESSARY_FORMATS_REQUIRE_TESTDATA();
    const QString dir = TestDataDir() + QStringLiteral("/ico/");
    TBitmap32 deerstalker;
    ASSERT_EQ(LoadFile(deerstalker, dir + QStringLiteral("deerstalker.cur")), QString());
    // For deerstalker.cur, alpha is checked at three pixels, including the low values 0 and 1.
    EXPECT_EQ(Hex(deerstalker.Pixel(10, 1)), Hex(Color32(0, 0, 0, 0)));
    EXPECT_EQ(Hex(deerstalker.Pixel(11, 1)), Hex(Color32(253, 254, 254, 1)));
    EXPECT_EQ(Hex(deerstalker.Pixel(16, 16)), Hex(Color32(84, 87, 86, 255)));
    // Both mask cursors are 1 by 4: the two upper pixels show black and white, and the two lower
    // ones are hidden by the mask, whatever their colour.
    for (const char* name : {"mask_1.cur", "mask_L.cur"}) {
        SCOPED_TRACE(name);
        TBitmap32 b;
        ASSERT_EQ(LoadFile(b, dir + QLatin1String(name)), QString());
        ASSERT_EQ(QSize(b.Width(), b.Height()), QSize(1, 4));
        EXPECT_EQ(Hex(b.Pixel(0, 0)), Hex(kBlack));
        EXPECT_EQ(Hex(b.Pixel(0, 1)), Hex(kWhite));
        EXPECT_EQ(AlphaComponent(b.Pixel(0, 2)), 0);
        EXPECT_EQ(AlphaComponent(b.Pixel(0, 3)), 0);
    }
    TBitmap32 dib, png;
    ASSERT_EQ(LoadFile(dib, dir + QStringLiteral("bmp-32bpp-alpha.ico")), QString());
    ASSERT_EQ(LoadFile(png, dir + QStringLiteral("png-32bpp-alpha.ico")), QString());
    // The same icon stored as a bitmap and as PNG must decode identically.
    EXPECT_TRUE(BitmapsNear(dib, png, 0));
}

TEST(IcoReader, ThirtyTwoBitIconWithoutAlphaUsesItsMask) {
    // An icon bitmap's height counts both the colour rows and the mask rows, so it is 4 for a 2 by
    // 2 icon; every fourth colour byte is 0, which leaves the mask to decide alpha.
    TBmpLayout dib{40, 2, 4, 32, 0, {}, {}, Bytes({0,    0, 255, 0, 0,   255, 0,   0,
                                                   255,  0, 0,   0, 255, 255, 255, 0,     // colours
                                                   0x80, 0, 0,   0, 0,   0,   0,   0})};  // mask
    const QByteArray bitmap = MakeBmp(dib).mid(14);  // an icon holds no file header
    // The icon directory's 6 bytes, then one 16-byte entry for a 2 by 2, 32-bit picture.
    QByteArray icon = Bytes({0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0});
    // The entry ends with the bitmap's size and offset; the bitmap starts at 22, right after the 6
    // + 16 bytes.
    icon += Bytes({int(bitmap.size()), 0, 0, 0, 22, 0, 0, 0}) + bitmap;
    TBitmap32 loaded;
    const TLoadResult result =
        LoadPicture(TLoadSource::Memory(icon, QStringLiteral("x.ico")), {}, &loaded);
    ASSERT_TRUE(result.Ok()) << result.Reason.toStdString();
    TBitmap32 expected(2, 2);
    // In upright order, one pixel has alpha 0, the one its mask bit hides, and the others stay
    // opaque.
    const TColor32 pixels[] = {kBlue, kWhite, SetAlpha(kRed, 0), kGreen};
    std::copy(std::begin(pixels), std::end(pixels), expected.Bits());
    EXPECT_TRUE(BitmapsNear(loaded, expected, 0));
}

}  // namespace
