// The JPEG segment walk, the EXIF orientation reader and the orientation turns.
#include <gtest/gtest.h>

#include "CodecTestSupport.h"
#include "TJpegMarkers.h"
#include "TOrientation.h"

using namespace testing_tessary;

namespace {

// Points a TByteView at the array's own buffer without copying, so the array must outlive the
// view; the temporaries passed in below live until the end of the full call expression, which
// covers the read.
TByteView ViewOf(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

// Builds one marker segment: 0xFF, the marker, a big-endian length that counts its own two bytes
// but not the marker, then the payload. A 4-byte payload gives length 6 and the bytes FF xx 00 06.
QByteArray Segment(std::uint8_t marker, const QByteArray& payload) {
    const int length = int(payload.size()) + 2;
    return Bytes({0xFF, marker, length >> 8, length & 0xFF}) + payload;
}

const QByteArray kSoi("\xFF\xD8", 2);
// Start-of-scan with an empty payload (length 2); it closes every header built here, since the
// walk stops at the scan.
const QByteArray kSos("\xFF\xDA\x00\x02", 4);

// An APP2 segment carrying the 12 bytes "ICC_PROFILE" plus its NUL, then the chunk's sequence
// number and the total chunk count as single bytes, then the chunk data.
QByteArray IccChunk(int seq, int count, const QByteArray& data) {
    return Segment(0xE2, QByteArray("ICC_PROFILE", 12) + char(seq) + char(count) + data);
}

TPictureMetadata SampleMeta(int iccSize) {
    TPictureMetadata m;
    m.Exif = ExifWithOrientation(6);
    m.Xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
    m.Iptc = QByteArray("\x1C\x02\x78\x00\x05Hello", 10);
    m.Icc.resize(iccSize);
    // i * 7 wraps as a char, so the bytes keep changing along the profile and a chunk joined in
    // the wrong place or order shows as a mismatch.
    for (int i = 0; i < iccSize; ++i) m.Icc[i] = char(i * 7);
    return m;
}

}  // namespace

TEST(JpegMarkers, MetadataSegmentsReadBackUnchanged) {
    // Profiles of one chunk, exactly one full chunk and several chunks.
    for (int iccSize : {1, 3000, 65519, 65520, 200000}) {
        SCOPED_TRACE(iccSize);
        // A segment length tops out at 65535; less 2 for the length field and 14 for the ICC
        // header, that leaves 65519 profile bytes per chunk, so 65519 fits one chunk, 65520 needs
        // two and 200000 needs four.
        const TPictureMetadata meta = SampleMeta(iccSize);
        const QByteArray file = kSoi + JpegMetadataSegments(meta) + kSos;
        TJpegHeaderInfo info;
        ASSERT_TRUE(ReadJpegHeaderInfo(ViewOf(file), info));
        EXPECT_EQ(info.Meta.Exif, meta.Exif);
        EXPECT_EQ(info.Meta.Xmp, meta.Xmp);
        EXPECT_EQ(info.Meta.Iptc, meta.Iptc);
        EXPECT_EQ(info.Meta.Icc, meta.Icc);
        // No APP14 segment is written, so the Adobe flag must stay clear.
        EXPECT_FALSE(info.Adobe);
    }
}

// Only a complete set of chunks is joined: with one of three absent, or a count of zero, the
// profile is left empty rather than partly filled.
TEST(JpegMarkers, IccChunksJoinInSequenceOrderAndIncompleteProfilesAreDropped) {
    struct Case {
        const char* name;
        QByteArray segments;
        QByteArray expected;
    } cases[] = {
        {"in order", IccChunk(1, 2, "ab") + IccChunk(2, 2, "cd"), "abcd"},
        {"out of order", IccChunk(2, 2, "cd") + IccChunk(1, 2, "ab"), "abcd"},
        {"chunk missing", IccChunk(1, 3, "ab") + IccChunk(3, 3, "ef"), ""},
        {"count zero", IccChunk(0, 0, "ab"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJpegHeaderInfo info;
        ASSERT_TRUE(ReadJpegHeaderInfo(ViewOf(kSoi + c.segments + kSos), info));
        EXPECT_EQ(info.Meta.Icc, c.expected);
    }
}

TEST(JpegMarkers, DamagedSegmentsEndTheWalkSafely) {
    // A well-formed APP1 EXIF segment; several cases place it after a damaged segment to show the
    // walk stops there and never reaches it.
    const QByteArray exif = Segment(0xE1, QByteArray("Exif\0\0", 6) + ExifWithOrientation(3));
    struct Case {
        const char* name;
        QByteArray file;
        bool isJpeg;
        bool exifFound;
    } cases[] = {
        {"not a JPEG", "GIF89a", false, false},
        {"length beyond the end",
         kSoi + QByteArray("\xFF\xE1\xFF\xF0"
                           "Exif",
                           8),
         true, false},
        {"length below two", kSoi + QByteArray("\xFF\xE1\x00\x01", 4) + exif, true, false},
        {"cut inside the length", kSoi + QByteArray("\xFF\xE1\x00", 3), true, false},
        {"fill bytes before a marker", kSoi + QByteArray("\xFF\xFF\xFF", 3) + exif.mid(1), true,
         true},
        {"segment after the scan is ignored", kSoi + kSos + exif, true, false},
        {"exif prefix only", kSoi + Segment(0xE1, QByteArray("Exif\0\0", 6)), true, false},
    };
    // In the fill-byte case exif.mid(1) drops the segment's own 0xFF, so the run FF FF FF leads
    // into the E1 marker and the extra 0xFF bytes must be skipped; a segment holding only the
    // "Exif" header yields no EXIF block.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJpegHeaderInfo info;
        // The result tells only whether the data starts as a JPEG; a damaged segment still returns
        // true but leaves EXIF empty.
        EXPECT_EQ(ReadJpegHeaderInfo(ViewOf(c.file), info), c.isJpeg);
        EXPECT_EQ(!info.Meta.Exif.isEmpty(), c.exifFound);
    }
}

// An APP14 (0xEE) segment whose payload begins with "Adobe" sets the Adobe flag.
TEST(JpegMarkers, AdobeSegmentIsNoticed) {
    TJpegHeaderInfo info;
    ASSERT_TRUE(ReadJpegHeaderInfo(
        ViewOf(kSoi + Segment(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\x02", 12)) + kSos), info));
    EXPECT_TRUE(info.Adobe);
}

TEST(JpegMarkers, InsertKeepsJfifFirstAndSetsDensity) {
    // SOI, a JFIF APP0 with density 1:1 (no unit), then the rest of a stream.
    QByteArray jpeg =
        kSoi + Segment(0xE0, QByteArray("JFIF\0\x01\x01\x00\x00\x01\x00\x01\0\0", 14)) + kSos;
    const QByteArray extra = Segment(0xE1, "x");
    ASSERT_TRUE(InsertJpegSegments(jpeg, extra, 300));
    // Offsets after insertion: SOI 0-1, APP0 marker 2-3, length 4-5, "JFIF\0" 6-10, version 11-12,
    // unit 13, densities 14-15 and 16-17, thumbnail size 18-19; the 16-byte APP0 segment ends
    // before offset 20, where the inserted segment must start.
    EXPECT_EQ(jpeg.mid(2, 2), QByteArray("\xFF\xE0", 2));
    EXPECT_EQ(std::uint8_t(jpeg[13]), 1);  // dots per inch
    EXPECT_EQ((std::uint8_t(jpeg[14]) << 8) | std::uint8_t(jpeg[15]), 300);
    EXPECT_EQ((std::uint8_t(jpeg[16]) << 8) | std::uint8_t(jpeg[17]), 300);
    EXPECT_EQ(jpeg.mid(20, extra.size()), extra);

    QByteArray notJpeg("PNG");
    // Data without the SOI marker is refused.
    EXPECT_FALSE(InsertJpegSegments(notJpeg, extra, -1));
}

TEST(ExifOrientationReader, ReadsBothByteOrdersAndRejectsDamage) {
    for (int o = 1; o <= 8; ++o) {
        EXPECT_EQ(ExifOrientation(ExifWithOrientation(o, false)), o);
        EXPECT_EQ(ExifOrientation(ExifWithOrientation(o, true)), o);
    }
    QByteArray badType = ExifWithOrientation(6);
    badType[12] = 4;  // LONG instead of SHORT
    QByteArray ifdOutside = ExifWithOrientation(6);
    // Bytes 4 to 7 hold the offset of IFD0; 0xF0 in byte 4 moves it to at least 240 in either byte
    // order.
    ifdOutside[4] = char(0xF0);
    struct Case {
        const char* name;
        QByteArray exif;
    } cases[] = {
        {"empty", {}},
        {"out of range 0", ExifWithOrientation(0)},
        {"out of range 9", ExifWithOrientation(9)},
        {"wrong type", badType},
        {"IFD outside the block", ifdOutside},
        {"cut inside the entry", ExifWithOrientation(6).left(16)},
        {"bad byte order mark", QByteArray("XX") + ExifWithOrientation(6).mid(2)},
    };
    // Each damaged or out-of-range block falls back to 1, the upright value.
    for (const Case& c : cases) EXPECT_EQ(ExifOrientation(c.exif), 1) << c.name;
}

// Turning by orientation matches the definition of the tag: where stored row 0 and column 0 end up.
TEST(Orientation, EveryOrientationMapsTheCornersAsTheTagDefines) {
    // Stored 3 x 2 picture with a distinct value per pixel.
    TBitmap32 stored(3, 2);
    // The low byte y * 3 + x numbers the pixels 0 to 5 in stored row order, with full alpha.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) stored.SetPixel(x, y, TColor32(0xFF000000u | (y * 3 + x)));
    // Upright picture, rows top to bottom, for each orientation.
    const std::vector<std::vector<int>> expected = {
        {},
        {0, 1, 2, 3, 4, 5},  // 1: 3x2
        {2, 1, 0, 5, 4, 3},  // 2: mirrored
        {5, 4, 3, 2, 1, 0},  // 3: 180
        {3, 4, 5, 0, 1, 2},  // 4: flipped
        {0, 3, 1, 4, 2, 5},  // 5: transposed, 2x3
        {3, 0, 4, 1, 5, 2},  // 6: turned 90 clockwise
        {5, 2, 4, 1, 3, 0},  // 7: transversed
        {2, 5, 1, 4, 0, 3},  // 8: turned 90 counter-clockwise
    };
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        TBitmap32 b;
        b.Assign(stored);
        // A non-default MasterAlpha proves ApplyOrientation carries it across the turn.
        b.MasterAlpha = 77;
        ApplyOrientation(b, o);
        // Orientations 5 to 8 swap the axes and give a 2 x 3 result.
        const int w = OrientationSwapsAxes(o) ? 2 : 3;
        ASSERT_EQ(b.Width(), w);
        ASSERT_EQ(b.Height(), 6 / w);
        EXPECT_EQ(b.MasterAlpha, 77);
        // Reads the result row by row; for 6 the top row is 3, 0 because turning clockwise puts
        // stored column 0, read bottom to top, on top.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(int(b.Pixel(i % w, i / w) & 0xFF), expected[o][i]) << "pixel " << i;
    }
}

TEST(Orientation, LargeTurnCrossesTileEdges) {
    // Sizes that are not multiples of the tile size.
    TBitmap32 b(131, 70);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 131; ++x) b.SetPixel(x, y, TColor32(y * 1000 + x));
    // For orientation 6 upright (x, y) comes from stored (y, 69 - x): upright (0,0) is stored
    // (0,69), the bottom-left pixel.
    ApplyOrientation(b, 6);
    ASSERT_EQ(b.Width(), 70);
    ASSERT_EQ(b.Height(), 131);
    for (int y = 0; y < 131; ++y)
        for (int x = 0; x < 70; ++x) ASSERT_EQ(b.Pixel(x, y), TColor32((69 - x) * 1000 + y));
}
