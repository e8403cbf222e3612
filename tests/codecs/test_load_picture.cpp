// LoadPictureToBitmap32 and ReadPictureSize: dispatch, errors, orientation, alpha, reduced scale.
#include <gtest/gtest.h>

#include <QImage>
#include <thread>

#include "CodecTestSupport.h"
#include "TJpegMarkers.h"

using namespace testing_tessary;

namespace {

// Gives each test a fresh QTemporaryDir; Path resolves file names inside it, and the directory is
// removed with the fixture.
class LoadPicture : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Path(const char* name) const { return Path(QString::fromLatin1(name)); }

    // A JPEG of `source` written by our own writer, with an EXIF block naming `orientation`.
    QString JpegWithOrientation(const TBitmap32& source, int orientation, const QString& name) {
        // The name should end in .jpg so the writer picks JPEG; the EXIF segment is then spliced
        // in after the writer's JFIF header and the file rewritten.
        const QString path = Path(name);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and so
        // only work in functions returning void.
        EXPECT_TRUE(SaveBitmap32ToFile(&source, path, -1));
        QByteArray jpeg = ReadAll(path);
        const QByteArray exif = QByteArray("Exif\0\0", 6) + ExifWithOrientation(orientation);
        // The APP1 length covers its own two bytes plus the "Exif\0\0" header and the TIFF block,
        // written big-endian.
        const int length = int(exif.size()) + 2;
        EXPECT_TRUE(
            InsertJpegSegments(jpeg, Bytes({0xFF, 0xE1, length >> 8, length & 0xFF}) + exif, -1));
        EXPECT_TRUE(WriteAll(path, jpeg));
        return path;
    }

    QTemporaryDir m_dir;
};

// The colour at the centre of each quadrant, clockwise from the top left.
std::array<TColor32, 4> QuadrantColours(const TBitmap32& b) {
    // For 64 x 32 the samples are (16,8), (48,8), (48,24) and (16,24), the middle of each
    // quadrant, away from the blurred edges between them.
    const int w = b.Width(), h = b.Height();
    return {b.Pixel(w / 4, h / 4), b.Pixel(3 * w / 4, h / 4), b.Pixel(3 * w / 4, 3 * h / 4),
            b.Pixel(w / 4, 3 * h / 4)};
}

::testing::AssertionResult ColoursNear(const std::array<TColor32, 4>& a,
                                       const std::array<TColor32, 4>& b) {
    for (int i = 0; i < 4; ++i) {
        // Each pair is wrapped in 1 x 1 bitmaps to reuse BitmapsNear with the JPEG tolerance; the
        // first quadrant that differs is named in the failure.
        TBitmap32 p(1, 1), q(1, 1);
        p.SetPixel(0, 0, a[i]);
        q.SetPixel(0, 0, b[i]);
        if (auto r = BitmapsNear(p, q, kJpegTolerance); !r) return r << " in quadrant " << i;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(LoadPicture, FailuresReportTheirTextAndKeepTheBitmap) {
    ASSERT_TRUE(WriteAll(Path("text.png"), "this is not a picture"));
    ASSERT_TRUE(WriteAll(Path("empty.jpg"), ""));
    // SOI and an APP0 header announcing 16 bytes of which only four follow, so decoding fails with
    // decoder text.
    ASSERT_TRUE(WriteAll(Path("cut.jpg"), QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)));
    QImage png(4, 4, QImage::Format_ARGB32);
    png.fill(Qt::red);
    // A PNG under the .mask name: mask files are read as JPEG, so this fails with decoder text
    // rather than a format error.
    ASSERT_TRUE(png.save(Path("png-inside.mask"), "PNG"));
    // A directory with a picture name exists but cannot be read, so it gets decoder text, not
    // "File not found".
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.jpg"));

    struct Case {
        QString file;
        QString error;  // exact, or the prefix when it ends with ": "
    } cases[] = {
        {Path("missing.jpg"), QStringLiteral("File not found")},
        {Path("folder.jpg"), QStringLiteral("LoadPictureToBitmap32: ")},
        {QString(), QStringLiteral("File not found")},
        {Path("text.png"), QStringLiteral("Invalid image format")},
        {Path("empty.jpg"), QStringLiteral("Invalid image format")},
        {Path("cut.jpg"), QStringLiteral("LoadPictureToBitmap32: ")},
        {Path("png-inside.mask"), QStringLiteral("LoadPictureToBitmap32: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Distinct size, colour and MasterAlpha make any change by a failing load visible.
        TBitmap32 b(3, 2);
        b.Clear(Color32(1, 2, 3, 4));
        b.MasterAlpha = 100;
        const QString error = Load(b, c.file);
        // The prefix form also demands text after the prefix, so an error of only
        // "LoadPictureToBitmap32: " fails.
        if (c.error.endsWith(QStringLiteral(": ")))
            EXPECT_TRUE(error.startsWith(c.error) && error.size() > c.error.size())
                << error.toStdString();
        else
            EXPECT_EQ(error, c.error);
        EXPECT_EQ(b.Width(), 3);
        EXPECT_EQ(b.Height(), 2);
        EXPECT_EQ(b.Pixel(2, 1), Color32(1, 2, 3, 4));
        EXPECT_EQ(b.MasterAlpha, 100);
    }

    QString error;
    // The file is missing as well, yet the null-bitmap message wins, so the bitmap is checked
    // before the file.
    LoadPictureToBitmap32(nullptr, Path("missing.jpg"), -1, -1, error);
    EXPECT_EQ(error, QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil"));
}

TEST_F(LoadPicture, SuccessSetsBlendModeAndKeepsSamplingAndMasterAlpha) {
    const TBitmap32 source = QuadrantBitmap(8, 6, false);
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("a.png"), -1));
    // The 1 x 1 size is replaced by the picture's, while MasterAlpha and Resampler set here must
    // survive and DrawMode becomes dmBlend.
    TBitmap32 b(1, 1);
    b.MasterAlpha = 90;
    b.Resampler = TLinearResampler();
    ASSERT_EQ(Load(b, Path("a.png")), QString());
    EXPECT_EQ(b.DrawMode, dmBlend);
    EXPECT_EQ(b.MasterAlpha, 90);
    EXPECT_EQ(b.Resampler, TLinearResampler());
    // Tolerance 0: PNG is lossless, so every pixel matches.
    EXPECT_TRUE(BitmapsNear(b, source, 0));
}

TEST_F(LoadPicture, PngKeepsItsAlphaExactlyAndJpegLoadsOpaque) {
    const TBitmap32 source = QuadrantBitmap(40, 20, true);
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("alpha.png"), -1));
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("alpha.jpg"), -1));

    TBitmap32 png, jpeg;
    ASSERT_EQ(Load(png, Path("alpha.png")), QString());
    EXPECT_TRUE(BitmapsNear(png, source, 0));

    ASSERT_EQ(Load(jpeg, Path("alpha.jpg")), QString());
    ASSERT_EQ(jpeg.Width(), 40);
    // Whatever alpha the source had, every one of the 800 JPEG pixels loads fully opaque.
    for (int i = 0; i < 40 * 20; ++i) ASSERT_EQ(AlphaComponent(jpeg.Bits()[i]), 255) << i;
}

TEST_F(LoadPicture, FormatIsRecognisedByContentAndMaskFilesAreJpeg) {
    const TBitmap32 source = QuadrantBitmap(64, 64, false);
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("real.png"), -1));
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("real.jpg"), -1));
    // Copies whose names disagree with their content; the loader must go by the bytes, and the
    // .mask copy shows a mask name still reads JPEG content.
    QFile::copy(Path("real.png"), Path("png-named.jpg"));
    QFile::copy(Path("real.jpg"), Path("jpeg-named.png"));
    QFile::copy(Path("real.jpg"), Path("logo.mask"));
    QFile::copy(Path("real.jpg"), Path("NO-EXTENSION"));

    for (const char* name : {"png-named.jpg", "jpeg-named.png", "logo.mask", "NO-EXTENSION"}) {
        SCOPED_TRACE(name);
        TBitmap32 b;
        ASSERT_EQ(Load(b, Path(QString::fromLatin1(name))), QString());
        ASSERT_EQ(QSize(b.Width(), b.Height()), QSize(64, 64));
        EXPECT_TRUE(ColoursNear(QuadrantColours(b), QuadrantColours(source)));
    }
}

TEST_F(LoadPicture, JpegTurnsUprightForEveryOrientation) {
    // 64 x 32 stored; the expected upright quadrants follow from where stored row 0 and
    // column 0 go (see the orientation tag's definition).
    const TBitmap32 stored = QuadrantBitmap(64, 32, false);
    // The expected rows below reorder these four by where stored row 0 and column 0 land.
    const auto s = QuadrantColours(stored);  // TL, TR, BR, BL
    const std::array<std::array<TColor32, 4>, 9> expected = {{
        {},
        {s[0], s[1], s[2], s[3]},  // 1 upright
        {s[1], s[0], s[3], s[2]},  // 2 mirrored
        {s[2], s[3], s[0], s[1]},  // 3 turned 180
        {s[3], s[2], s[1], s[0]},  // 4 flipped
        {s[0], s[3], s[2], s[1]},  // 5 transposed
        {s[3], s[0], s[1], s[2]},  // 6 turned 90 clockwise
        {s[2], s[1], s[0], s[3]},  // 7 transversed
        {s[1], s[2], s[3], s[0]},  // 8 turned 90 counter-clockwise
    }};
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        const QString path = JpegWithOrientation(stored, o, QStringLiteral("o%1.jpg").arg(o));
        TBitmap32 b;
        ASSERT_EQ(Load(b, path), QString());
        // Orientations 5 to 8 swap width and height, so the stored 64 x 32 loads as 32 x 64.
        const bool swapped = o >= 5;
        EXPECT_EQ(b.Width(), swapped ? 32 : 64);
        EXPECT_EQ(b.Height(), swapped ? 64 : 32);
        // For 6 the upright top-left holds s[3], the stored bottom-left quadrant.
        EXPECT_TRUE(ColoursNear(QuadrantColours(b), expected[o]));

        QSize size;
        QString error;
        // ReadPictureSize reports the upright size too, so it equals the decoded bitmap's.
        ASSERT_TRUE(ReadPictureSize(path, size, error)) << error.toStdString();
        EXPECT_EQ(size, QSize(b.Width(), b.Height()));
    }
}

TEST_F(LoadPicture, SizeHintsPickTheSmallestReducedScaleThatCovers) {
    const TBitmap32 source = QuadrantBitmap(800, 600, false);
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("big.jpg"), -1));
    const QString turned = JpegWithOrientation(source, 6, QStringLiteral("turned.jpg"));
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("big.png"), -1));
    struct Case {
        QString file;
        int w, h;
        QSize expected;
    } cases[] = {
        {Path("big.jpg"), -1, -1, {800, 600}},
        {Path("big.jpg"), 100, -1, {800, 600}},  // one hint alone is ignored
        {Path("big.jpg"), 400, 300, {400, 300}},
        {Path("big.jpg"), 401, 300, {500, 375}},
        {Path("big.jpg"), 100, 75, {100, 75}},
        {Path("big.jpg"), 1, 1, {100, 75}},         // 1/8 is the smallest scale
        {Path("big.jpg"), 2000, 2000, {800, 600}},  // never enlarged
        {turned, 300, 400, {300, 400}},             // hints are upright sizes
        {Path("big.png"), 100, 75, {800, 600}},     // other formats decode in full
    };
    // Reduced scales are eighths and the smallest that still covers both hints wins: 400 x 300 is
    // exactly 1/2, but 401 wide is one pixel over 1/2, so 5/8 gives 500 x 375. The turned file's
    // upright 600 x 800 against 300 x 400 gives 1/2.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file.toStdString() << " " << c.w << "x" << c.h);
        TBitmap32 b;
        ASSERT_EQ(Load(b, c.file, c.w, c.h), QString());
        EXPECT_EQ(QSize(b.Width(), b.Height()), c.expected);
    }
}

TEST_F(LoadPicture, ASmallJpegDeclaringAHugePictureIsRefusedBeforeDecoding) {
    // A truncated stream decodes with the rest grey, so without a check a few hundred bytes
    // that declare 20000 x 20000 would become 1.6 GB of pixels.
    const TBitmap32 source = QuadrantBitmap(16, 16, false);
    const QString path = Path("bomb.jpg");
    ASSERT_TRUE(SaveBitmap32ToFile(&source, path, -1));
    QByteArray jpeg = ReadAll(path);
    // Finds the baseline start-of-frame marker the JPEG writer emitted.
    const int sof = int(jpeg.indexOf(QByteArray("\xFF\xC0", 2)));
    ASSERT_GT(sof, 0);
    // From the marker, +2 and +3 hold the length and +4 the precision, so +5/+6 are the height and
    // +7/+8 the width, each big-endian; both become 20000 while the scan data stays 16 x 16.
    for (int i : {5, 7}) jpeg[sof + i] = char(20000 >> 8), jpeg[sof + i + 1] = char(20000 & 0xFF);
    ASSERT_TRUE(WriteAll(path, jpeg));

    TBitmap32 bitmap(3, 2);
    // The declared size is refused before decoding, so the bitmap keeps its 3 x 2.
    const QString error = Load(bitmap, path);
    EXPECT_TRUE(error.startsWith(QStringLiteral("LoadPictureToBitmap32: "))) << error.toStdString();
    EXPECT_EQ(bitmap.Width(), 3);
    // Its size is still known, for the photo list.
    QSize size;
    QString sizeError;
    // Reading the size needs only the header, so it succeeds and reports the declared dimensions.
    EXPECT_TRUE(ReadPictureSize(path, size, sizeError));
    EXPECT_EQ(size, QSize(20000, 20000));
}

TEST_F(LoadPicture, ReadPictureSizeReportsFailures) {
    QSize size(7, 7);
    QString error;
    EXPECT_FALSE(ReadPictureSize(Path("missing.png"), size, error));
    EXPECT_EQ(error, QStringLiteral("File not found"));
    ASSERT_TRUE(WriteAll(Path("junk.png"), "junk"));
    EXPECT_FALSE(ReadPictureSize(Path("junk.png"), size, error));
    EXPECT_FALSE(error.isEmpty());
    // The failed calls leave the size at the 7 x 7 it held before.
    EXPECT_EQ(size, QSize(7, 7));
}

TEST_F(LoadPicture, JpegMetadataIsKept) {
    const TBitmap32 source = QuadrantBitmap(16, 8, false);
    const QString path = JpegWithOrientation(source, 6, QStringLiteral("meta.jpg"));
    TBitmap32 b;
    ASSERT_EQ(Load(b, path), QString());
    ASSERT_TRUE(b.Metadata);
    // The stored block is the TIFF block alone: the segment's "Exif\0\0" header is not part of it.
    EXPECT_EQ(b.Metadata->Exif, ExifWithOrientation(6));

    TBitmap32 plain;
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("plain.jpg"), -1));
    ASSERT_EQ(Load(plain, Path("plain.jpg")), QString());
    // A bitmap without metadata is written without any, so nothing is attached on load.
    EXPECT_FALSE(plain.Metadata);
}

// The one loading call: bytes in memory decode like the file they came from; the name given
// with them picks formats without a signature; each failure has its own status.
TEST_F(LoadPicture, BytesInMemoryLoadLikeTheirFile) {
    const TBitmap32 source = QuadrantBitmap(40, 30, true);
    for (const char* name : {"a.png", "a.tga", "a.jpg", "a.bmp"})
        ASSERT_TRUE(SaveBitmap32ToFile(&source, Path(name), -1)) << name;
    QFile::copy(Path("a.jpg"), Path("logo.mask"));
    // The first 200 bytes of a JPEG: the signature is present but the stream ends early, which
    // counts as a decoder failure rather than a format one.
    const QByteArray cut = ReadAll(Path("a.jpg")).left(200);

    struct Case {
        const char* file;
        QString nameHint;
        bool loads;
    } cases[] = {
        {"a.png", QString(), true},
        {"a.bmp", QString(), true},
        {"a.jpg", QStringLiteral("no-extension"), true},
        {"a.tga", QStringLiteral("x.TGA"), true},
        {"a.tga", QString(), false},  // TGA has no signature
        {"logo.mask", QStringLiteral("logo.mask"), true},
    };
    // Without a signature, TGA is known only from the name hint; an upper-case extension in the
    // hint works too.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " as '" << c.nameHint.toStdString() << "'");
        // fromBytes starts at 3 x 2 so a refused load can be seen to leave it alone.
        TBitmap32 fromFile, fromBytes(3, 2);
        ASSERT_EQ(Load(fromFile, Path(c.file)), QString());
        // The global qualifier is needed because inside TEST_F the name LoadPicture means this
        // fixture class.
        const TLoadResult result =
            ::LoadPicture(TLoadSource::Memory(ReadAll(Path(c.file)), c.nameHint), {}, &fromBytes);
        EXPECT_EQ(result.Ok(), c.loads) << result.Reason.toStdString();
        if (!c.loads) {
            EXPECT_EQ(fromBytes.Width(), 3);
            continue;
        }
        EXPECT_EQ(result.Size, QSize(40, 30));
        EXPECT_EQ(fromBytes.DrawMode, dmBlend);
        EXPECT_TRUE(BitmapsNear(fromBytes, fromFile, 0));
    }

    TBitmap32 untouched(3, 2);
    const struct {
        TLoadSource source;
        TLoadStatus status;
    } failures[] = {
        {TLoadSource::Memory({}, QStringLiteral("empty.png")), TLoadStatus::InvalidFormat},
        {TLoadSource::Memory("junk", QStringLiteral("junk.png")), TLoadStatus::InvalidFormat},
        {TLoadSource::Memory(cut, QStringLiteral("cut.jpg")), TLoadStatus::Failed},
        {TLoadSource::File(Path("missing.png")), TLoadStatus::FileNotFound},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.source.FileName.toStdString());
        const TLoadResult result = ::LoadPicture(f.source, {}, &untouched);
        EXPECT_EQ(result.Status, f.status);
        // Only Failed carries a reason text; the other statuses stand on their own.
        EXPECT_EQ(result.Reason.isEmpty(), f.status != TLoadStatus::Failed);
        EXPECT_EQ(untouched.Width(), 3);
    }
    // A missing bitmap gives NoBitmap even for a readable file.
    EXPECT_EQ(::LoadPicture(TLoadSource::File(Path("a.png")), {}, nullptr).Status,
              TLoadStatus::NoBitmap);
}

TEST_F(LoadPicture, OptionsAskForSizeOnlyReducedScaleNoMetadataOrAPixelLimit) {
    const QString path =
        JpegWithOrientation(QuadrantBitmap(800, 600, false), 6, QStringLiteral("turned.jpg"));
    // No name hint: the JPEG is found by its signature.
    const TLoadSource source = TLoadSource::Memory(ReadAll(path));

    TLoadOptions sizeOnly;
    sizeOnly.SizeOnly = true;
    // A size-only request needs no bitmap; orientation 6 turns the stored 800 x 600 into the
    // upright 600 x 800.
    const TLoadResult size = ::LoadPicture(source, sizeOnly, nullptr);
    ASSERT_TRUE(size.Ok()) << size.Reason.toStdString();
    EXPECT_EQ(size.Size, QSize(600, 800));

    TLoadOptions reduced;
    reduced.HintWidth = 150;
    // 150 x 200 against the upright 600 x 800 is exactly 1/4.
    reduced.HintHeight = 200;
    reduced.WantMetadata = false;
    TBitmap32 b;
    // Metadata is set before loading to show that WantMetadata = false clears it rather than
    // leaving the old value.
    b.Metadata = std::make_shared<const TPictureMetadata>();
    ASSERT_TRUE(::LoadPicture(source, reduced, &b).Ok());
    EXPECT_EQ(QSize(b.Width(), b.Height()), QSize(150, 200));
    EXPECT_FALSE(b.Metadata);

    TLoadOptions limited;
    // 1000 pixels is far below 600 x 800 = 480000, so the load fails and the bitmap stays 3 x 2.
    limited.MaxPixels = 1000;
    TBitmap32 kept(3, 2);
    const TLoadResult refused = ::LoadPicture(source, limited, &kept);
    EXPECT_EQ(refused.Status, TLoadStatus::Failed);
    EXPECT_EQ(kept.Width(), 3);
}

// The batch loads and saves several photos at once.
TEST_F(LoadPicture, ParallelLoadsAndSavesGiveTheSameResults) {
    TBitmap32 source = QuadrantBitmap(64, 32, true);
    auto meta = std::make_shared<TPictureMetadata>();
    meta->Exif = ExifWithOrientation(1);
    meta->Xmp =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
        "xmlns:tiff='http://ns.adobe.com/tiff/1.0/' tiff:Orientation=\"1\"/>"
        "</rdf:RDF></x:xmpmeta>";
    source.Metadata = meta;
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("in.png"), -1));
    ASSERT_TRUE(SaveBitmap32ToFile(&source, Path("in.jpg"), -1));

    constexpr int kThreads = 4;
    // One counter per thread: each thread increments only its own slot, and the vector is read
    // after every join.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round)
                for (const char* in : {"in.png", "in.jpg"}) {
                    TBitmap32 b;
                    // Output names include thread and round, so no two saves write the same file.
                    const QString out = Path(QStringLiteral("out-%1-%2.png").arg(t).arg(round));
                    // Both inputs were saved with metadata, so a load that attaches none counts as
                    // a failure too.
                    if (!Load(b, Path(in)).isEmpty() || !b.Metadata ||
                        !SaveBitmap32ToFile(&b, out, -1))
                        ++failures[std::size_t(t)];
                }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

// Public test pictures: the orientation set (every tag value, both aspect ratios) and JPEG
// variants.
TEST(LoadPublicJpeg, OrientationExamplesLoadUpright) {
    TESSARY_REQUIRE_TESTDATA();
    const QString dir = TestDataDir() + QStringLiteral("/jpeg/orientation/");
    // Each orientation file is compared with its kind's _1 file loaded at the same reduced scale.
    for (const char* kind : {"Landscape", "Portrait"}) {
        // Reduced scale keeps this quick; 1/8 of 1800 x 1200 is 225 x 150.
        TBitmap32 reference;
        ASSERT_EQ(Load(reference, dir + QStringLiteral("%1_1.jpg").arg(QLatin1String(kind)), 1, 1),
                  QString());
        // The loop starts at 0, so the file numbered 0 must match the same reference.
        for (int o = 0; o <= 8; ++o) {
            SCOPED_TRACE(testing::Message() << kind << "_" << o);
            TBitmap32 b;
            const QString path = dir + QStringLiteral("%1_%2.jpg").arg(QLatin1String(kind)).arg(o);
            ASSERT_EQ(Load(b, path, 1, 1), QString());
            ASSERT_EQ(b.Width(), reference.Width());
            ASSERT_EQ(b.Height(), reference.Height());
            EXPECT_GT(Psnr(b, reference), 20.0);
            QSize size;
            QString error;
            ASSERT_TRUE(ReadPictureSize(path, size, error));
            // The size comes back at full upright resolution, unaffected by the reduced scale used
            // for decoding.
            EXPECT_EQ(size, QString::fromLatin1(kind) == QStringLiteral("Landscape")
                                ? QSize(1800, 1200)
                                : QSize(1200, 1800));
        }
    }
}

TEST(LoadPublicJpeg, VariantsDecodeLikeTheirReferences) {
    TESSARY_REQUIRE_TESTDATA();
    const QString dir = TestDataDir() + QStringLiteral("/jpeg/variants/");
    TBitmap32 tiny;
    ASSERT_EQ(Load(tiny, dir + QStringLiteral("pillow_orientation_rectangle.jpg")), QString());
    // This file loads as 1 x 2 pixels.
    EXPECT_EQ(QSize(tiny.Width(), tiny.Height()), QSize(1, 2));

    struct Case {
        const char* file;
        const char* reference;
        double minPsnr;
    } cases[] = {
        {"pillow_pil_sample_cmyk.jpg", "pillow_pil_sample_rgb.jpg", 25},  // Adobe inverted CMYK
        {"oiio_YCbCrK.jpg", "ref/oiio_YCbCrK.jpg.tif", 30},
        {"image-rs_progressive_test.jpg", "ref/image-rs_progressive_test.jpg.png", 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TBitmap32 b, ref;
        ASSERT_EQ(Load(b, dir + QString::fromLatin1(c.file)), QString());
        ASSERT_EQ(Load(ref, dir + QString::fromLatin1(c.reference)), QString());
        ASSERT_EQ(QSize(b.Width(), b.Height()), QSize(ref.Width(), ref.Height()));
        // Each variant must match its reference's size and clear that case's PSNR floor.
        EXPECT_GT(Psnr(b, ref), c.minPsnr);
    }

    TBitmap32 gray;
    ASSERT_EQ(Load(gray, dir + QStringLiteral("pillow_hopper_gray.jpg")), QString());
    const TColor32 p = gray.Pixel(64, 64);
    // A grey JPEG loads with equal red, green and blue.
    EXPECT_EQ(RedComponent(p), GreenComponent(p));
    EXPECT_EQ(GreenComponent(p), BlueComponent(p));
}
