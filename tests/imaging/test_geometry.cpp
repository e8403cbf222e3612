/*
 * Table-driven checks of the imaging geometry helpers: ProportionalRect fitting and aligning
 * content in a box, ResizeBitmap32 and MakeThumbnail32 with their sizes and master-alpha handling,
 * and RotateBitmap32 keeping its canvas while shrinking the turned picture. Each test fills a
 * TBitmap32, sets DrawMode and MasterAlpha where they matter, calls one helper and checks the
 * size, some sampled pixels, and whether the bitmap keeps its own properties. ContentBox measures
 * the opaque extent left after a rotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KelvoImageUtils.h"
#include "TestImages.h"

namespace {

// One ProportionalRect call and its expected rectangle. The content is given height first, then
// width. From the cases, horz and vert read as 0 for left or top, 1 for right or bottom and 2 for
// centred.
struct FitCase {
    TRect box;
    int contentH, contentW;
    std::uint8_t horz, vert;
    TRect want;
};

class ProportionalRectCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(ProportionalRectCases, FitsAndAligns) {
    const FitCase c = GetParam();
    const TRect r = ProportionalRect(c.box, c.contentH, c.contentW, c.horz, c.vert);
    EXPECT_EQ(r, c.want) << "got " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
}

// In the first case, 4000 wide by 3000 high scales by min(100/4000, 80/3000) = 0.025 to 100 x 75.
// That leaves 5 rows, and centring puts 2 above, so the rectangle runs from row 2 to 77. In the
// right/bottom case the 60 x 80 result ends at the box's right edge 110, so it starts at 50.
INSTANTIATE_TEST_SUITE_P(
    Table, ProportionalRectCases,
    ::testing::Values(
        FitCase{{0, 0, 100, 80}, 3000, 4000, 2, 2, {0, 2, 100, 77}},  // wider: 100 x 75, centred
        FitCase{{0, 0, 100, 80}, 4000, 3000, 2, 2, {20, 0, 80, 80}},  // taller: 60 x 80
        FitCase{{0, 0, 200, 200}, 100, 400, 2, 2, {0, 75, 200, 125}},
        FitCase{{0, 0, 100, 80}, 0, 50, 2, 2, {0, 0, 100, 80}},           // no content: the box
        FitCase{{10, 10, 110, 90}, 3000, 4000, 0, 0, {10, 10, 110, 85}},  // left/top
        FitCase{{10, 10, 110, 90}, 4000, 3000, 1, 1, {50, 10, 110, 90}},  // right/bottom
        // Halves go to the even neighbour: (80 - 75) / 2 = 2.5 -> 2; (10 - 5) / 2 = 2.5 -> 2
        FitCase{{0, 0, 10, 10}, 1, 2, 2, 2, {0, 2, 10, 7}},
        FitCase{{0, 0, 10, 3}, 1, 2, 2, 2, {2, 0, 8, 3}}));  // width 6, (10-6)/2 = 2

// Source size, requested size, whether to fit proportionally, and the expected final size. Fitting
// also enlarges: 10 x 10 into 40 x 20 takes the smaller factor 2 and gives 20 x 20.
struct ResizeCase {
    int w, h, newW, newH;
    bool proportional;
    int wantW, wantH;
};

class ResizeCases : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeCases, ResultSize) {
    const ResizeCase c = GetParam();
    TBitmap32 b(c.w, c.h);
    b.Clear(0xFF808080);
    ASSERT_TRUE(ResizeBitmap32(&b, c.newW, c.newH, c.proportional));
    EXPECT_EQ(b.Width(), c.wantW);
    EXPECT_EQ(b.Height(), c.wantH);
    // An empty source still yields a bitmap of the requested box, filled with transparent zero
    // pixels, so the expected centre colour depends on whether there was a source.
    const TColor32 want = c.w > 0 ? 0xFF808080u : 0u;
    EXPECT_EQ(b.Pixel(b.Width() / 2, b.Height() / 2), want);
}

INSTANTIATE_TEST_SUITE_P(Table, ResizeCases,
                         ::testing::Values(ResizeCase{400, 100, 200, 200, true, 200, 50},
                                           ResizeCase{400, 100, 200, 200, false, 200, 200},
                                           ResizeCase{4000, 3000, 1000, 1000, true, 1000, 750},
                                           ResizeCase{10, 10, 40, 20, true, 20, 20},  // enlarging
                                           ResizeCase{0, 0, 30, 20, true, 30,
                                                      20}));  // empty source: the box, transparent

// A null bitmap makes the call fail. A request for the current size succeeds without resampling,
// so even blend mode with master alpha 10 leaves the pixels as they were.
TEST(Resize, AbsentBitmapAndSameSize) {
    EXPECT_FALSE(ResizeBitmap32(nullptr, 10, 10, true));
    TBitmap32 b(5, 5);
    b.Clear(0xFF010203);
    b.DrawMode = dmBlend;
    b.MasterAlpha = 10;
    EXPECT_TRUE(ResizeBitmap32(&b, 5, 5, false));
    EXPECT_EQ(b.Pixel(2, 2), 0xFF010203u) << "the requested size equals the size: untouched";
}

// With dmBlend the resampled alpha is multiplied by MasterAlpha / 255 and the colour channels stay
// put. For example, alpha 0x80 with master 127 gives 128 * 127 / 255 = 63.75, expected as 0x40.
// dmOpaque copies the pixel unchanged.
TEST(Resize, MasterAlphaScalesTheAlphaAndKeepsTheColour) {
    const struct {
        TDrawMode mode;
        TColor32 colour;
        int master;
        TColor32 want;
    } cases[] = {
        {dmBlend, 0xFFC86432, 127, 0x7FC86432},  // opaque: alpha about 127, colour as it was
        {dmBlend, 0xFFFFFFFF, 64, 0x40FFFFFF},   // a white logo stays white
        {dmBlend, 0x80FFFFFF, 127, 0x40FFFFFF},  // translucent pixels: alpha times the master
        {dmBlend, 0xFF102030, 255, 0xFF102030},
        {dmOpaque, 0x80C86432, 10, 0x80C86432},  // a copy ignores the master alpha
    };
    for (const auto& c : cases) {
        TBitmap32 b(40, 40);
        b.Clear(c.colour);
        b.DrawMode = c.mode;
        b.MasterAlpha = std::uint8_t(c.master);
        ASSERT_TRUE(ResizeBitmap32(&b, 20, 20, false));
        EXPECT_EQ(b.Pixel(10, 10), c.want)
            << testing_tessary::Hex(c.colour) << " master " << c.master << " gave "
            << testing_tessary::Hex(b.Pixel(10, 10));
        EXPECT_EQ(b.MasterAlpha, c.master) << "the bitmap keeps its own properties";
        EXPECT_EQ(b.DrawMode, c.mode);
        EXPECT_EQ(b.Resampler.Kind, TResamplerKind::Nearest);
    }
}

TEST(Resize, SoftEdgesOfAWhiteLogoStayWhite) {
    // White with alpha falling to nothing towards the right, as an anti-aliased logo's edge.
    TBitmap32 b(64, 8);
    // Alpha falls by 4 per column, from 255 at the left edge to 3 at column 63, so shrinking mixes
    // pixels of differing alpha.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) b.SetPixel(x, y, Color32(255, 255, 255, 255 - x * 4));
    b.DrawMode = dmBlend;
    b.MasterAlpha = 127;
    ASSERT_TRUE(ResizeBitmap32(&b, 25, 3, false));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor32 p = b.Pixel(x, y);
            // Fully transparent pixels show no colour, so only the others must stay white and
            // within the master alpha of 127.
            if (AlphaComponent(p) == 0) continue;
            ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu) << "at " << x << "," << y;
            ASSERT_LE(AlphaComponent(p), 127) << "at " << x << "," << y;
        }
}

TEST(Resize, FittedSizeEqualToTheOwnSizeChangesNothing) {
    // 40 x 20 fitted into 40 x 30 stays 40 x 20: the picture keeps its pixels.
    TBitmap32 b(40, 20);
    // Fitting 40 x 20 into 40 x 30 takes the factor min(1, 1.5) = 1. The size therefore matches,
    // and the translucent pixel keeps its 0x80 alpha instead of being scaled.
    b.Clear(0x80FFFFFF);
    b.DrawMode = dmBlend;
    b.MasterAlpha = 127;
    ASSERT_TRUE(ResizeBitmap32(&b, 40, 30, true));
    EXPECT_EQ(b.Width(), 40);
    EXPECT_EQ(b.Height(), 20);
    EXPECT_EQ(b.Pixel(20, 10), 0x80FFFFFFu);
}

TEST(Thumbnail, FitsIntoTheBox) {
    const struct {
        int w, h, wantW, wantH;
    } cases[] = {
        {4000, 3000, 100, 75}, {3000, 4000, 60, 80}, {50, 20, 100, 40}, {100, 80, 100, 80}};
    // Every case fits into 100 x 80 and may enlarge: 50 x 20 takes min(2, 4) = 2 and becomes 100 x
    // 40. The bottom-right pixel shows that the colour reaches the last row and column.
    for (const auto& c : cases) {
        TBitmap32 src(c.w, c.h), dst;
        src.Clear(0xFF336699);
        src.DrawMode = dmBlend;
        ASSERT_TRUE(MakeThumbnail32(&src, &dst, 100, 80, true));
        EXPECT_EQ(dst.Width(), c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(dst.Height(), c.wantH) << c.w << "x" << c.h;
        EXPECT_EQ(dst.Pixel(dst.Width() - 1, dst.Height() - 1), 0xFF336699u);
    }
    TBitmap32 empty, dst;
    EXPECT_FALSE(MakeThumbnail32(nullptr, &dst, 100, 80, true));
    ASSERT_TRUE(MakeThumbnail32(&empty, &dst, 100, 80, true));
    EXPECT_EQ(dst.Width(), 100);
    EXPECT_EQ(dst.Pixel(50, 40), 0u) << "an unreadable photo gives a transparent thumbnail";
}

TEST(Thumbnail, TranslucentPhotoKeepsItsColour) {
    TBitmap32 src(400, 300), dst;
    src.Clear(0x80336699);
    src.DrawMode = dmBlend;
    ASSERT_TRUE(MakeThumbnail32(&src, &dst, 100, 80, true));
    EXPECT_EQ(dst.Pixel(50, 40), 0x80336699u);
}

// Bounding box of the pixels with any alpha.
TRect ContentBox(const TBitmap32& b) {
    // Only pixels with alpha above 127 count, so soft edges do not widen the box. The box starts
    // inverted, with Left at the width and Right at 0, so the first hit sets all four sides. With
    // no such pixel it stays inverted.
    TRect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (AlphaComponent(b.Pixel(x, y)) > 127) {
                r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

// The canvas becomes square on its longer side, 200 x 200, and the turned picture is scaled down
// to fit. MasterAlpha and DrawMode stay as set, while the resampler is left as Draft.
TEST(Rotate, FortyFiveDegreesShrinksToFitTheSquare) {
    TBitmap32 b(200, 100);
    b.Clear(0xFFFFFFFF);
    b.DrawMode = dmBlend;
    b.MasterAlpha = 90;
    RotateBitmap32(&b, 45.0f);
    ASSERT_EQ(b.Width(), 200);
    ASSERT_EQ(b.Height(), 200);
    // The 200 x 100 block turned by 45 degrees and scaled by about 0.71 spans
    // 0.7096 * (200 + 100) / sqrt(2) = 150.5 pixels both ways.
    const TRect box = ContentBox(b);
    EXPECT_NEAR(box.Width(), 150, 2);
    EXPECT_NEAR(box.Height(), 150, 2);
    // The master alpha of 90 does not reach the pixels: the centre stays fully opaque white, and
    // the corner outside the turned block is transparent.
    EXPECT_EQ(b.Pixel(100, 100), 0xFFFFFFFFu) << "the inside keeps colour and alpha";
    EXPECT_EQ(b.Pixel(2, 2), 0u);
    EXPECT_EQ(b.MasterAlpha, 90);
    EXPECT_EQ(b.DrawMode, dmBlend);
    EXPECT_EQ(b.Resampler.Kind, TResamplerKind::Draft);
}

TEST(Rotate, KeepsTheTransparencyOfItsPixels) {
    TBitmap32 b(60, 60);
    b.Clear(0x80FFFFFF);  // half-transparent white
    b.DrawMode = dmBlend;
    RotateBitmap32(&b, 45.0f);
    const TColor32 centre = b.Pixel(30, 30);
    EXPECT_EQ(centre, 0x80FFFFFFu) << testing_tessary::Hex(centre);
    // No dark fringe: every pixel that shows anything is white.
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (AlphaComponent(b.Pixel(x, y)) > 0) {
                ASSERT_EQ(b.Pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << "at " << x << "," << y;
            }
}

// At 90 degrees the 300 x 30 strip becomes 30 x 300, which already fits the 300 x 300 canvas. It
// is centred unscaled, with its left edge at (300 - 30) / 2 = 135.
TEST(Rotate, NinetyDegreesOfAThinPicture) {
    TBitmap32 b(300, 30);
    b.Clear(0xFF0000FF);
    RotateBitmap32(&b, 90.0f);
    ASSERT_EQ(b.Width(), 300);
    ASSERT_EQ(b.Height(), 300);
    const TRect box = ContentBox(b);
    EXPECT_NEAR(box.Width(), 30, 1);
    EXPECT_NEAR(box.Left, 135, 1);
    EXPECT_NEAR(box.Height(), 300, 1);
}

// A zero angle leaves the size, the pixels and the nearest resampler alone. An empty bitmap stays
// empty, and a null bitmap only has to return.
TEST(Rotate, ZeroAngleAndEmptyBitmapChangeNothing) {
    TBitmap32 b(20, 10);
    b.Clear(0xFF123456);
    RotateBitmap32(&b, 0.0f);
    EXPECT_EQ(b.Width(), 20);
    EXPECT_EQ(b.Pixel(19, 9), 0xFF123456u);
    EXPECT_EQ(b.Resampler.Kind, TResamplerKind::Nearest);
    TBitmap32 empty;
    RotateBitmap32(&empty, 45.0f);
    EXPECT_TRUE(empty.Empty());
    RotateBitmap32(nullptr, 45.0f);
}

}  // namespace
