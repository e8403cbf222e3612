/*
 * Tests how TBitmap32 combines pixels. A formula computed in doubles gives the expected value of
 * each combine mode, and a table of source and destination pairs checks DrawTo against it to
 * within one unit per channel. Further tests pin exact results: the ends of the weight range,
 * opaque destinations, drawing onto transparency, and Over agreeing with Merge on opaque pixels.
 * Others check which combine each draw mode uses and how SetSize, Assign and clipping behave. Each
 * test builds one-pixel or small bitmaps, draws and reads the pixels back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TBitmap32.h"
#include "TestImages.h"

using testing_tessary::Hex;

namespace {

// The combine modes in exact arithmetic, for comparison: the result channel at `shift`.
double Formula(TCombineMode mode, TColor32 s, TColor32 d, int master, int shift) {
    // Extracts one 8-bit channel; colours are ARGB with alpha at bit 24.
    const auto at = [](TColor32 c, int sh) { return double((c >> sh) & 0xFF); };
    // The effective source weight is source alpha times master, both scaled to 0..1. Alpha 0x80
    // with master 255 gives about 0.502.
    const double w = at(s, 24) / 255.0 * (master / 255.0);
    const double da = at(d, 24) / 255.0;
    // Example: destination alpha 0.5 under weight 1 gives alpha 1, that is 255.
    const double alpha = da + (1 - da) * w;  // "over"
    // Copy returns the source channel unchanged, alpha included, whatever the master.
    if (mode == cmCopy) return at(s, shift);
    if (shift == 24) return 255 * alpha;
    // Merge moves each colour channel from the destination towards the source by w, without
    // weighting by the destination's alpha.
    if (mode == cmMerge) return at(d, shift) + (at(s, shift) - at(d, shift)) * w;
    // When both alphas are zero, the formula leaves the destination's colour.
    if (alpha == 0) return at(d, shift);
    // Over adds the weighted contributions of source and destination and divides by the resulting
    // alpha. Example: 0x80FF0000 over 0xFF0000FF at master 255 gives w ≈ 0.502 and alpha 1, so red
    // ≈ 128 and blue ≈ 127.
    return (at(s, shift) * w + at(d, shift) * da * (1 - w)) / alpha;
}

struct CombineCase {
    TCombineMode mode;
    TColor32 src, dst;
    int master;
};

class CombineModes : public ::testing::TestWithParam<CombineCase> {};

// Draws one pixel with the case's mode and master and compares all four channels with the formula,
// allowing one unit for integer rounding.
TEST_P(CombineModes, EveryChannelWithinOneUnitOfTheFormula) {
    const CombineCase c = GetParam();
    TBitmap32 src(1, 1), dst(1, 1);
    src.SetPixel(0, 0, c.src);
    dst.SetPixel(0, 0, c.dst);
    src.DrawTo(dst, 0, 0, TCombine{c.mode, std::uint8_t(c.master)});
    const TColor32 got = dst.Pixel(0, 0);
    for (int shift : {24, 16, 8, 0}) {
        const double want = Formula(c.mode, c.src, c.dst, c.master, shift);
        EXPECT_NEAR(int((got >> shift) & 0xFF), want, 1)
            << "mode " << c.mode << " channel at bit " << shift << ": src " << Hex(c.src) << " dst "
            << Hex(c.dst) << " master " << c.master << " gave " << Hex(got);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CombineModes,
    ::testing::Values(CombineCase{cmMerge, 0x00FFFFFF, 0xFF102030, 255},  // weight 0: unchanged
                      CombineCase{cmOver, 0x00FFFFFF, 0x80102030, 255},
                      CombineCase{cmMerge, 0xFFFFFFFF, 0xFF102030, 255},  // weight 1: copy
                      CombineCase{cmOver, 0xFFFFFFFF, 0x40102030, 255},
                      CombineCase{cmMerge, 0x80FF0000, 0xFF0000FF, 255},  // half alpha
                      CombineCase{cmOver, 0x80FF0000, 0xFF0000FF, 255},
                      CombineCase{cmMerge, 0xFFFFFFFF, 0xFF000000, 127},  // master 127 over black
                      CombineCase{cmOver, 0xFFFFFFFF, 0x00000000, 127},   // onto transparent
                      CombineCase{cmOver, 0x80C08040, 0x00FFFFFF, 200},
                      CombineCase{cmOver, 0x40C08040, 0x80204060, 200},  // both partly transparent
                      CombineCase{cmMerge, 0x40C08040, 0x80204060, 200},
                      CombineCase{cmOver, 0xFF123456, 0xFFABCDEF, 0},  // master 0: nothing drawn
                      CombineCase{cmMerge, 0xFF123456, 0xFFABCDEF, 0},
                      CombineCase{cmCopy, 0x40112233, 0xFFFFFFFF, 10}));  // copy ignores the weight

// At the ends the result must be exact, not merely within one unit. Weight 1 copies the source bit
// for bit, and weight 0 leaves a half-transparent destination untouched, in both modes.
TEST(CombineModes, ExactValuesAtTheEnds) {
    for (TCombineMode mode : {cmMerge, cmOver}) {
        TBitmap32 src(2, 1), dst(2, 1);
        src.SetPixel(0, 0, 0xFF123456);  // weight 1: exact copy
        src.SetPixel(1, 0, 0x00123456);  // weight 0: unchanged
        dst.Clear(0x80ABCDEF);
        src.DrawTo(dst, 0, 0, TCombine{mode, 255});
        EXPECT_EQ(dst.Pixel(0, 0), 0xFF123456u) << "mode " << mode;
        EXPECT_EQ(dst.Pixel(1, 0), 0x80ABCDEFu) << "mode " << mode;
    }
}

// With partial weight, rounding could lose a unit of alpha. An opaque destination must still end
// at exactly 255.
TEST(CombineModes, AnOpaqueDestinationStaysOpaque) {
    for (TCombineMode mode : {cmMerge, cmOver}) {
        TBitmap32 src(1, 1), dst(1, 1);
        src.SetPixel(0, 0, 0x80FFFFFF);
        dst.Clear(0xFF000000);
        src.DrawTo(dst, 0, 0, TCombine{mode, 128});
        EXPECT_EQ(AlphaComponent(dst.Pixel(0, 0)), 255) << "mode " << mode;
    }
}

// A new bitmap starts as transparent zeros. Drawn onto it, Over must keep the source colour bits
// exactly and set alpha to round(sa·master/255); sa 128 with master 127 gives round(63.75) = 64.
// When that rounds to 0, as for sa 1 with master 1, the whole pixel must be 0.
TEST(CombineModes, OverOntoTransparencyKeepsTheColourExactly) {
    for (TColor32 colour : {0xFFFFFFu, 0x123456u, 0x000000u, 0x59595Au})
        for (int sa : {1, 37, 128, 254, 255})
            for (int master : {1, 25, 64, 127, 191, 255}) {
                TBitmap32 src(1, 1), dst(1, 1);
                src.SetPixel(0, 0, colour | TColor32(sa) << 24);
                src.DrawTo(dst, 0, 0, TCombine{cmOver, std::uint8_t(master)});
                const int alpha = int(std::lround(sa * master / 255.0));
                const TColor32 want = alpha == 0 ? 0u : colour | TColor32(alpha) << 24;
                ASSERT_EQ(dst.Pixel(0, 0), want)
                    << "sa " << sa << " master " << master << " gave " << Hex(dst.Pixel(0, 0));
            }
}

// On an opaque destination the two formulas coincide, since da and the result alpha are both 1.
// Over and Merge must therefore agree bit for bit across source alpha in steps of 5.
TEST(CombineModes, OverEqualsMergeOnAnOpaqueDestination) {
    for (TColor32 s : {0xFFFFFFu, 0x123456u, 0x00FF80u})
        for (TColor32 d : {0xFF000000u, 0xFF59595Au, 0xFFFEDCBAu})
            for (int sa = 0; sa < 256; sa += 5)
                for (int master : {1, 64, 127, 200, 255}) {
                    TBitmap32 src(1, 1), over(1, 1), merge(1, 1);
                    src.SetPixel(0, 0, s | TColor32(sa) << 24);
                    over.Clear(d);
                    merge.Clear(d);
                    src.DrawTo(over, 0, 0, TCombine{cmOver, std::uint8_t(master)});
                    src.DrawTo(merge, 0, 0, TCombine{cmMerge, std::uint8_t(master)});
                    ASSERT_EQ(over.Pixel(0, 0), merge.Pixel(0, 0))
                        << "src " << Hex(src.Pixel(0, 0)) << " dst " << Hex(d) << " master "
                        << master;
                }
}

// Both modes copy all four channels, alpha 0x40 included, and MasterAlpha 10 has no effect.
TEST(DrawModes, OpaqueAndCustomCopyAllFourChannels) {
    for (TDrawMode mode : {dmOpaque, dmCustom}) {
        TBitmap32 src(1, 1), dst(1, 1);
        src.SetPixel(0, 0, 0x40112233);
        src.DrawMode = mode;
        src.MasterAlpha = 10;
        dst.Clear(0xFFFFFFFF);
        src.DrawTo(dst, 0, 0);
        EXPECT_EQ(dst.Pixel(0, 0), 0x40112233u) << "mode " << mode;
    }
}

// dmBlend takes the bitmap's own MasterAlpha and draws with Over. Opaque white at master 127 on
// transparency becomes white at alpha 0x7F, while a source alpha of 0 leaves the destination as it
// was.
TEST(DrawModes, BlendComposesOverWithTheOwnMasterAlpha) {
    TBitmap32 src(2, 1), dst(2, 1);
    src.SetPixel(0, 0, 0xFFFFFFFF);
    src.SetPixel(1, 0, 0x00FFFFFF);
    src.DrawMode = dmBlend;
    src.MasterAlpha = 127;
    dst.SetPixel(1, 0, 0x00ABCDEF);
    src.DrawTo(dst, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0), 0x7FFFFFFFu) << "white stays white on transparency";
    EXPECT_EQ(dst.Pixel(1, 0), 0x00ABCDEFu) << "weight 0 leaves the destination";
}

// Rules of SetSize: the same size keeps the pixels, any other size gives transparent pixels, and
// Clear on a 0 x 0 bitmap does nothing. Assign copies the size, the pixels, DrawMode, MasterAlpha
// and the Resampler kind.
TEST(Bitmap, SetSizeClearAndAssign) {
    TBitmap32 b;
    EXPECT_TRUE(b.Empty());
    b.Clear(0xFFFFFFFF);  // nothing to clear on 0 x 0
    b.SetSize(3, 2);
    EXPECT_EQ(b.Pixel(2, 1), 0u) << "new pixels are fully transparent";
    b.Clear(0xFF112233);
    b.SetSize(3, 2);
    EXPECT_EQ(b.Pixel(2, 1), 0xFF112233u) << "same size keeps the pixels";
    b.SetSize(2, 3);
    EXPECT_EQ(b.Pixel(1, 2), 0u) << "a new size gives transparent pixels";

    b.Clear(0xFF445566);
    b.DrawMode = dmBlend;
    b.MasterAlpha = 77;
    b.Resampler = TLinearResampler();
    TBitmap32 c;
    c.Assign(b);
    EXPECT_EQ(c.Width(), 2);
    EXPECT_EQ(c.Height(), 3);
    EXPECT_EQ(c.Pixel(1, 1), 0xFF445566u);
    EXPECT_EQ(c.DrawMode, dmBlend);
    EXPECT_EQ(c.MasterAlpha, 77);
    EXPECT_EQ(c.Resampler.Kind, TResamplerKind::Linear);
}

// The offsets push the 4 x 4 source off each side of the 6 x 6 destination in turn. Every
// destination pixel is checked: white only where covered, black elsewhere.
TEST(Bitmap, DrawToClipsAtEveryEdge) {
    TBitmap32 src(4, 4), dst(6, 6);
    src.Clear(0xFFFFFFFF);
    for (auto [x, y] : {std::pair{-2, -2}, {4, 4}, {-3, 3}, {5, -1}}) {
        dst.Clear(0xFF000000);
        src.DrawTo(dst, x, y);
        for (int py = 0; py < 6; ++py)
            for (int px = 0; px < 6; ++px) {
                const bool covered = px >= x && px < x + 4 && py >= y && py < y + 4;
                ASSERT_EQ(dst.Pixel(px, py), covered ? 0xFFFFFFFFu : 0xFF000000u)
                    << "offset (" << x << ", " << y << ") pixel (" << px << ", " << py << ")";
            }
    }
    src.DrawTo(dst, 100, 100);  // entirely outside: nothing
}
}  // namespace
