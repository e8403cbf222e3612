#include <gtest/gtest.h>

#include <cmath>

#include "TBitmap32.h"
#include "TestImages.h"

using testing_tessary::Hex;

namespace {

// The blend rule in exact arithmetic, for comparison.
int Formula(int s, int d, int sa, int m) { return int(std::lround(d + (s - d) * (sa / 255.0) * (m / 255.0))); }

struct BlendCase {
    TColor32 src, dst;
    int master;
};

class BlendRule : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendRule, EveryChannelWithinOneUnitOfTheFormula)
{
    const BlendCase c = GetParam();
    TBitmap32 src(1, 1), dst(1, 1);
    src.SetPixel(0, 0, c.src);
    src.DrawMode = dmBlend;
    src.MasterAlpha = std::uint8_t(c.master);
    dst.SetPixel(0, 0, c.dst);
    src.DrawTo(dst, 0, 0);
    const TColor32 got = dst.Pixel(0, 0);
    const int sa = AlphaComponent(c.src);
    for (int shift : {24, 16, 8, 0}) {
        const int want = Formula((c.src >> shift) & 0xFF, (c.dst >> shift) & 0xFF, sa, c.master);
        EXPECT_NEAR(int((got >> shift) & 0xFF), want, 1)
            << "channel at bit " << shift << ": src " << Hex(c.src) << " dst " << Hex(c.dst)
            << " master " << c.master << " gave " << Hex(got);
    }
}

INSTANTIATE_TEST_SUITE_P(Weights, BlendRule,
    ::testing::Values(BlendCase{0x00FFFFFF, 0xFF102030, 255},   // weight 0: unchanged
                      BlendCase{0xFFFFFFFF, 0xFF102030, 255},   // weight 1: copy
                      BlendCase{0x80FF0000, 0xFF0000FF, 255},   // half alpha
                      BlendCase{0xFFFFFFFF, 0xFF000000, 127},   // master 127 over black
                      BlendCase{0xFFFFFFFF, 0x00000000, 127},   // onto transparent: darker, thinner
                      BlendCase{0x40C08040, 0x80204060, 200},   // both partly transparent
                      BlendCase{0xFF123456, 0xFFABCDEF, 0}));   // master 0: nothing drawn

TEST(BlendRule, ExactValuesAtTheEnds)
{
    TBitmap32 src(2, 1), dst(2, 1);
    src.DrawMode = dmBlend;
    src.SetPixel(0, 0, 0xFF123456);  // weight 1: exact copy
    src.SetPixel(1, 0, 0x00123456);  // weight 0: unchanged
    dst.Clear(0x80ABCDEF);
    src.DrawTo(dst, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(dst.Pixel(1, 0), 0x80ABCDEFu);
}

TEST(DrawModes, OpaqueAndCustomCopyAllFourChannels)
{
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

TEST(DrawModes, MergeKeepsAnOpaqueDestinationOpaque)
{
    TBitmap32 src(1, 1), dst(1, 1), reference(1, 1);
    src.SetPixel(0, 0, 0x80FFFFFF);
    src.DrawMode = dmBlend;
    src.CombineMode = cmMerge;
    src.MasterAlpha = 128;
    dst.Clear(0xFF000000);
    src.DrawTo(dst, 0, 0);
    EXPECT_EQ(AlphaComponent(dst.Pixel(0, 0)), 255);
    src.CombineMode = cmBlend;
    reference.Clear(0xFF000000);
    src.DrawTo(reference, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0) & 0xFFFFFF, reference.Pixel(0, 0) & 0xFFFFFF) << "colour follows the rule";
}

TEST(Bitmap, SetSizeClearAndAssign)
{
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

TEST(Bitmap, DrawToClipsAtEveryEdge)
{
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
