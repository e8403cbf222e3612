// SaveBitmap32ToFile: format by extension, atomic writes, failures, resolution and metadata.
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImageReader>

#include "CodecTestSupport.h"
#include "TOrientation.h"

using namespace testing_tessary;

namespace {

// Each test gets a fresh temporary directory, removed with the fixture.
class SavePicture : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Path(const char* name) const { return Path(QString::fromLatin1(name)); }
    // Hidden files are listed as well, so a leftover temporary from a write shows up.
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir m_dir;
};

// Little-endian EXIF: IFD0 with Orientation 6 and the pixel dimensions in an EXIF sub-IFD,
// IFD1 describing a 4-byte embedded thumbnail.
QByteArray ExifWithThumbnail() {
    // Little-endian writers: u16 puts the low byte first, u32 the low half first.
    auto u16 = [](unsigned v) { return Bytes({int(v & 0xFF), int(v >> 8)}); };
    auto u32 = [&](std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    // Each entry is 12 bytes: tag, type, a count of 1 and a 4-byte value field; a SHORT (type 3)
    // fills the field with its two bytes and two zero bytes.
    auto entry = [&](unsigned tag, unsigned type, std::uint32_t value) {
        return u16(tag) + u16(type) + u32(1) + (type == 3 ? u16(value) + u16(0) : u32(value));
    };
    // Offsets: IFD0 at 8 (2 entries, 30 bytes), EXIF IFD at 38 (2 entries, 30 bytes),
    // IFD1 at 68 (2 entries, 30 bytes), thumbnail bytes at 98.
    QByteArray b = "II" + u16(42) + u32(8);
    // Each IFD is 2 + 2 × 12 + 4 = 30 bytes, so IFD0 at 8 ends at 38, the EXIF IFD ends at 68 and
    // IFD1 ends at 98, matching the offsets named in the entries; IFD0's next-IFD field links to
    // IFD1 at 68.
    b += u16(2) + entry(0x0112, 3, 6) + entry(0x8769, 4, 38) + u32(68);
    b += u16(2) + entry(0xA002, 4, 1000) + entry(0xA003, 4, 2000) + u32(0);
    // IFD1's entries give the thumbnail's offset 98 and length 4, and its next-IFD field of 0 ends
    // the chain.
    b += u16(2) + entry(0x0201, 4, 98) + entry(0x0202, 4, 4) + u32(0);
    // The thumbnail is just SOI followed by EOI.
    b += QByteArray("\xFF\xD8\xFF\xD9", 4);
    return b;
}

// The offset of IFD1 in a TIFF-structured block: 0 when there is no thumbnail directory.
std::uint32_t NextIfdOffset(const QByteArray& exif) {
    auto at = [&](int i) { return std::uint32_t(std::uint8_t(exif[i])); };
    const bool le = exif.startsWith("II");
    auto u16 = [&](int i) { return le ? at(i) | at(i + 1) << 8 : at(i) << 8 | at(i + 1); };
    auto u32 = [&](int i) { return le ? u16(i) | u16(i + 2) << 16 : u16(i) << 16 | u16(i + 2); };
    const std::uint32_t ifd0 = u32(4);
    // The next-IFD offset follows IFD0's 2-byte count and 12 bytes per entry: for
    // ExifWithThumbnail that is 8 + 2 + 24 = 34, where it reads 68.
    return u32(int(ifd0 + 2 + 12 * u16(int(ifd0))));
}

// The tags of IFD0 in a TIFF-structured block.
std::vector<unsigned> Ifd0Tags(const QByteArray& exif) {
    auto at = [&](int i) { return unsigned(std::uint8_t(exif[i])); };
    const bool le = exif.startsWith("II");
    auto u16 = [&](int i) { return le ? at(i) | at(i + 1) << 8 : at(i) << 8 | at(i + 1); };
    // IFD0's offset is the 32-bit value at 4, built from two 16-bit halves in the block's byte
    // order.
    const int ifd0 = int(le ? u16(4) | u16(6) << 16 : u16(4) << 16 | u16(6));
    std::vector<unsigned> tags;
    // The tag is the first two bytes of each 12-byte entry.
    for (unsigned k = 0; k < u16(ifd0); ++k) tags.push_back(u16(ifd0 + 2 + 12 * int(k)));
    return tags;
}

}  // namespace

// How much of a picture a format keeps.
enum class TKept { Everything, OpaqueColour, ColourWhereOpaque, Approximately };

// Compares what came back from a file with what was written, as far as the format keeps it.
::testing::AssertionResult RoundTripped(const TBitmap32& back, const TBitmap32& source,
                                        TKept kept) {
    // Copies are adjusted so the caller's bitmaps stay as they were.
    TBitmap32 expected;
    expected.Assign(source);
    TBitmap32 actual;
    actual.Assign(back);
    // Everything needs no adjustment and is compared exactly below.
    if (kept != TKept::Everything)
        for (int i = 0; i < expected.Width() * expected.Height(); ++i) {
            TColor32& e = expected.Bits()[i];
            TColor32& a = actual.Bits()[i];
            // With associated alpha a transparent pixel's colour is not kept: compare the alpha
            // everywhere and the colour only where the pixel is opaque.
            if (kept == TKept::ColourWhereOpaque && AlphaComponent(e) < 255) {
                if (AlphaComponent(a) != AlphaComponent(e))
                    return ::testing::AssertionFailure() << "alpha differs at " << i;
                // Taking the actual colour leaves only the already-checked alpha to count for this
                // pixel.
                e = a;
            }
            // OpaqueColour and Approximately drop alpha, so the expected pixel is made opaque;
            // ColourWhereOpaque keeps the source alpha.
            if (kept != TKept::ColourWhereOpaque) e = SetAlpha(e, 255);
            // A lossy format must still bring back every pixel fully opaque.
            if (kept == TKept::Approximately && AlphaComponent(a) != 255)
                return ::testing::AssertionFailure() << "not opaque at " << i;
        }
    // Every lossless mode is compared exactly once adjusted.
    if (kept != TKept::Approximately) return BitmapsNear(actual, expected, 0);
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return ::testing::AssertionFailure() << "sizes differ";
    // A lossy codec blurs colour edges: judge the whole picture instead of each pixel.
    const double psnr = Psnr(actual, expected);
    // 25 dB is the floor for a lossy round trip.
    if (psnr < 25) return ::testing::AssertionFailure() << "PSNR " << psnr << " dB";
    return BitmapsNear(actual, expected, 255);
}

TEST_F(SavePicture, FormatFollowsTheExtensionAndPixelsRoundTrip) {
    // Odd sizes for the lossless formats (row padding); block-aligned quadrants for JPEG.
    const TBitmap32 odd = QuadrantBitmap(33, 17, true);
    const TBitmap32 aligned = QuadrantBitmap(64, 32, true);
    struct Case {
        const char* name;
        QByteArray magic;
        TKept kept;
    } cases[] = {
        {"a.png", "\x89PNG", TKept::Everything},
        {"b.PNG", "\x89PNG", TKept::Everything},
        {"c.tif", "II*", TKept::ColourWhereOpaque},
        {"d.TIFF", "II*", TKept::ColourWhereOpaque},
        {"e.bmp", "BM", TKept::OpaqueColour},
        {"f.jpg", "\xFF\xD8\xFF", TKept::Approximately},
        {"g.JPEG", "\xFF\xD8\xFF", TKept::Approximately},
        {"i.ico", QByteArray("\0\0\1\0", 4), TKept::ColourWhereOpaque},
        {"j.ppm", "P6", TKept::OpaqueColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lossy cases use the 64 x 32 picture, all others the 33 x 17 one.
        const TBitmap32& source = c.kept == TKept::Approximately ? aligned : odd;
        const QString path = Path(c.name);
        // Upper-case extensions count the same as lower-case ones.
        ASSERT_TRUE(HasPictureWriter(path));
        const TSaveResult r = SaveBitmap32ToFileEx(source, path, -1);
        ASSERT_EQ(r.Outcome, TSaveOutcome::Written) << r.Error.toStdString();
        // The first bytes show which format was written, whatever the extension's case.
        EXPECT_TRUE(ReadAll(path).startsWith(c.magic));
        TBitmap32 back;
        ASSERT_EQ(Load(back, path), QString());
        EXPECT_TRUE(RoundTripped(back, source, c.kept));
    }
}

TEST_F(SavePicture, WebpKeepsThePictureAndItsTransparency) {
    const TBitmap32 opaque = QuadrantBitmap(64, 32, false);
    ASSERT_EQ(SaveBitmap32ToFileEx(opaque, Path("a.webp"), -1).Outcome, TSaveOutcome::Written);
    EXPECT_TRUE(ReadAll(Path("a.webp")).startsWith("RIFF"));
    TBitmap32 back;
    ASSERT_EQ(Load(back, Path("a.webp")), QString());
    EXPECT_TRUE(RoundTripped(back, opaque, TKept::Approximately));

    const TBitmap32 withAlpha = QuadrantBitmap(64, 32, true);
    ASSERT_EQ(SaveBitmap32ToFileEx(withAlpha, Path("b.webp"), -1).Outcome, TSaveOutcome::Written);
    ASSERT_EQ(Load(back, Path("b.webp")), QString());
    // WebP keeps alpha to within 2 of the source at every pixel.
    for (int i = 0; i < withAlpha.Width() * withAlpha.Height(); ++i)
        ASSERT_NEAR(AlphaComponent(back.Bits()[i]), AlphaComponent(withAlpha.Bits()[i]), 2) << i;
}

TEST_F(SavePicture, AnIconLargerThanAnIconCanHoldIsAFailedWrite) {
    const TBitmap32 photo = QuadrantBitmap(300, 200, true);
    // An ICO directory entry stores width and height in one byte each, so 256 is the largest side
    // and 300 x 200 cannot be written; no file is left behind.
    const TSaveResult r = SaveBitmap32ToFileEx(photo, Path("big.ico"), -1);
    EXPECT_EQ(r.Outcome, TSaveOutcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(Path("big.ico")));
}

TEST_F(SavePicture, BmpIsTwentyFourBitAndJpegUsesQualityEighty) {
    const TBitmap32 source = QuadrantBitmap(16, 16, true);
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("a.bmp"), -1));
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("a.jpg"), -1));
    const QByteArray bmp = ReadAll(Path("a.bmp"));
    ASSERT_GT(bmp.size(), 34);
    // The bit count sits at offset 28 (14-byte file header plus 14 into the info header), and 24
    // shows alpha is dropped; the compression field follows at 30.
    EXPECT_EQ(int(bmp[28]), 24);  // bits per pixel
    EXPECT_EQ(int(bmp[30]), 0);   // no compression

    // The first luminance quantiser of the standard table scaled to quality 80 is 6.
    const QByteArray jpeg = ReadAll(Path("a.jpg"));
    // After the DQT marker, +2 and +3 hold the length and +4 the precision and table number, so +5
    // is the first table entry.
    const int dqt = int(jpeg.indexOf(QByteArray("\xFF\xDB", 2)));
    ASSERT_GT(dqt, 0);
    EXPECT_EQ(int(jpeg[dqt + 4]), 0);  // table 0, 8-bit
    // With libjpeg's scaling, quality 80 gives 200 - 2 × 80 = 40 percent, and the standard first
    // entry 16 becomes (16 × 40 + 50) / 100 = 6.
    EXPECT_EQ(int(jpeg[dqt + 5]), 6);
}

TEST_F(SavePicture, PngIsCompressedAndHasAlphaOnlyWhenNeeded) {
    // Stored without compression this flat picture takes 160 000 bytes of pixel data.
    TBitmap32 flat(200, 200);
    flat.Clear(Color32(10, 120, 200));
    ASSERT_TRUE(SaveBitmap32ToFile(&flat, Path("flat.png"), -1));
    const QByteArray opaque = ReadAll(Path("flat.png"));
    // Under 5000 bytes shows the pixel data is compressed.
    EXPECT_LT(opaque.size(), 5000);
    ASSERT_GT(opaque.size(), 25);
    // The signature (8), chunk length (4), "IHDR" (4), width (4), height (4) and bit depth (1) put
    // the colour type at offset 25; 2 is RGB.
    EXPECT_EQ(int(opaque[25]), 2);  // IHDR colour type: RGB

    // One pixel at alpha 254 is enough to switch the file to RGBA (6).
    flat.SetPixel(5, 5, Color32(10, 120, 200, 254));
    ASSERT_TRUE(SaveBitmap32ToFile(&flat, Path("alpha.png"), -1));
    const QByteArray withAlpha = ReadAll(Path("alpha.png"));
    ASSERT_GT(withAlpha.size(), 25);
    EXPECT_EQ(int(withAlpha[25]), 6);  // RGBA
}

TEST_F(SavePicture, UnknownExtensionWritesNothingAndCountsAsSuccess) {
    const TBitmap32 source = QuadrantBitmap(4, 4, false);
    // Only the last extension counts, so "x.jpg.txt" has no writer either.
    for (const char* name : {"x.xyz", "noextension", "x.jpg.txt"}) {
        SCOPED_TRACE(name);
        const QString path = Path(QString::fromLatin1(name));
        EXPECT_FALSE(HasPictureWriter(path));
        // The plain call reports success for an unknown extension while the Ex call returns
        // NoWriter; neither creates a file.
        EXPECT_TRUE(SaveBitmap32ToFile(&source, path, -1));
        EXPECT_EQ(SaveBitmap32ToFileEx(source, path, -1).Outcome, TSaveOutcome::NoWriter);
    }
    EXPECT_TRUE(Files().isEmpty()) << Files().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SavePicture, FailuresReturnFalseAndLeaveNoFiles) {
    const TBitmap32 source = QuadrantBitmap(4, 4, false);
    const TBitmap32 empty;
    EXPECT_FALSE(SaveBitmap32ToFile(nullptr, Path("a.png"), -1));
    // The subdirectory does not exist, and an empty bitmap fails for any format.
    EXPECT_FALSE(SaveBitmap32ToFile(&source, Path("missing/a.png"), -1));
    EXPECT_FALSE(SaveBitmap32ToFile(&empty, Path("empty.png"), -1));
    EXPECT_FALSE(SaveBitmap32ToFile(&empty, Path("empty.jpg"), -1));
    const TSaveResult r = SaveBitmap32ToFileEx(source, Path("missing/a.jpg"), -1);
    EXPECT_EQ(r.Outcome, TSaveOutcome::Failed);
    EXPECT_FALSE(r.Error.isEmpty());
    // No partial or temporary file remains after any of these failures.
    EXPECT_TRUE(Files().isEmpty()) << Files().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SavePicture, ExistingFileIsReplacedOnlyByACompleteWrite) {
    const QString path = Path("result.png");
    ASSERT_TRUE(WriteAll(path, "old contents"));
    const TBitmap32 empty;
    // A failing write leaves the existing file's bytes intact.
    EXPECT_FALSE(SaveBitmap32ToFile(&empty, path, -1));
    EXPECT_EQ(ReadAll(path), QByteArray("old contents"));

    const TBitmap32 source = QuadrantBitmap(4, 4, false);
    ASSERT_TRUE(SaveBitmap32ToFile(&source, path, -1));
    TBitmap32 back;
    ASSERT_EQ(Load(back, path), QString());
    EXPECT_TRUE(BitmapsNear(back, source, 0));
    // After a good write only the target remains: no temporary file beside it.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("result.png")});
}

TEST_F(SavePicture, ResolutionIsWrittenWhenGiven) {
    const TBitmap32 source = QuadrantBitmap(8, 8, false);
    for (const char* name : {"a.png", "a.tif", "a.bmp", "a.jpg"}) {
        SCOPED_TRACE(name);
        const QString path = Path(QString::fromLatin1(name));
        ASSERT_TRUE(SaveBitmap32ToFile(&source, path, 300));
        const QImage image = QImageReader(path).read();
        ASSERT_FALSE(image.isNull());
        // QImage reports dots per metre; × 0.0254 converts to per inch. Stored as whole dots per
        // metre, 300 dpi becomes 11811, which is 299.9994 dpi, hence the 0.5 tolerance.
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300.0, 0.5);
        EXPECT_NEAR(image.dotsPerMeterY() * 0.0254, 300.0, 0.5);
    }
}

TEST_F(SavePicture, MetadataIsCarriedUprightAndWithoutThumbnail) {
    TBitmap32 source = QuadrantBitmap(24, 12, false);
    auto meta = std::make_shared<TPictureMetadata>();
    meta->Exif = ExifWithThumbnail();
    // The source EXIF has a thumbnail IFD, so the check below shows it is removed.
    ASSERT_NE(NextIfdOffset(meta->Exif), 0u);
    meta->Xmp =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
        "xmlns:tiff='http://ns.adobe.com/tiff/1.0/' tiff:Orientation=\"6\"/>"
        "</rdf:RDF></x:xmpmeta>";
    meta->Iptc = QByteArray("\x1C\x02\x00\x00\x02\x00\x04\x1C\x02\x78\x00\x05Hello", 17);
    meta->Icc = QColorSpace(QColorSpace::SRgb).iccProfile();
    ASSERT_FALSE(meta->Icc.isEmpty());
    source.Metadata = meta;

    for (const char* name : {"m.jpg", "m.png", "m.tif"}) {
        SCOPED_TRACE(name);
        const QString path = Path(QString::fromLatin1(name));
        const TSaveResult r = SaveBitmap32ToFileEx(source, path, -1);
        ASSERT_EQ(r.Outcome, TSaveOutcome::Written) << r.Error.toStdString();
        TBitmap32 back;
        ASSERT_EQ(Load(back, path), QString());
        // The pixels are written as stored and the orientation tags reset to 1, so the reload
        // keeps 24 x 12.
        EXPECT_EQ(QSize(back.Width(), back.Height()), QSize(24, 12));  // not turned again
        ASSERT_TRUE(back.Metadata);
        EXPECT_EQ(ExifOrientation(back.Metadata->Exif), 1);
        EXPECT_EQ(NextIfdOffset(back.Metadata->Exif), 0u);
        EXPECT_TRUE(back.Metadata->Xmp.contains("tiff:Orientation=\"1\""))
            << back.Metadata->Xmp.toStdString();
        EXPECT_TRUE(back.Metadata->Iptc.contains("Hello"));
        // The sRGB profile comes back byte for byte.
        EXPECT_EQ(back.Metadata->Icc, meta->Icc);
    }
    // The source's own metadata is left as it was.
    EXPECT_EQ(ExifOrientation(source.Metadata->Exif), 6);
}

TEST_F(SavePicture, TiffRasterTagsAndForeignProfilesStayBehind) {
    // A TIFF keeps its raster layout in IFD0; none of that belongs in a result's EXIF.
    const TBitmap32 source = QuadrantBitmap(20, 10, false);
    // Saving with 72 dpi gives the TIFF a resolution in its IFD0.
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("source.tif"), 72));
    TBitmap32 loaded;
    ASSERT_EQ(Load(loaded, Path("source.tif")), QString());
    ASSERT_TRUE(loaded.Metadata);
    // The loaded EXIF must not include the tags that describe the TIFF's own layout and strips.
    for (unsigned tag : Ifd0Tags(loaded.Metadata->Exif)) {
        EXPECT_NE(tag, 0x0100u);  // ImageWidth
        EXPECT_NE(tag, 0x0103u);  // Compression
        EXPECT_NE(tag, 0x0111u);  // StripOffsets
    }

    // A CMYK profile does not describe an RGB result; an RGB profile does.
    auto meta = std::make_shared<TPictureMetadata>();
    meta->Icc = QColorSpace(QColorSpace::SRgb).iccProfile();
    // Bytes 16 to 19 of an ICC header name the data colour space; writing "CMYK" there makes the
    // sRGB profile claim CMYK data.
    meta->Icc.replace(16, 4, "CMYK");
    loaded.Metadata = meta;
    ASSERT_TRUE(SaveBitmap32ToFile(&loaded, Path("cmyk-profile.jpg"), -1));
    TBitmap32 back;
    ASSERT_EQ(Load(back, Path("cmyk-profile.jpg")), QString());
    // Such a profile is left out, so the reload carries no ICC data.
    EXPECT_FALSE(back.Metadata && !back.Metadata->Icc.isEmpty());
}

TEST(Bitmap32ToIEBitmapTest, SplitsColourAndAlphaUnchanged) {
    TBitmap32 b(2, 1);
    b.SetPixel(0, 0, Color32(10, 20, 30, 0));
    b.SetPixel(1, 0, Color32(200, 100, 50, 128));
    // Colour goes into RGB triples and alpha into its own plane; the fully transparent pixel keeps
    // its colour 10, 20, 30, so the colour is not scaled by alpha.
    const auto ie = Bitmap32ToIEBitmap(b);
    ASSERT_TRUE(ie);
    EXPECT_EQ(ie->Width, 2);
    EXPECT_EQ(ie->Height, 1);
    EXPECT_EQ(ie->Rgb, (std::vector<std::uint8_t>{10, 20, 30, 200, 100, 50}));
    EXPECT_EQ(ie->Alpha, (std::vector<std::uint8_t>{0, 128}));
}
