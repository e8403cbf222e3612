/*
 * Checks of stretching through TBitmap32::Draw with each resampler kind, and of the affine
 * Transform. Uniform pictures must stay exact, shrinking must average, and transparent pixels must
 * not darken their neighbours. Rotation and inversion of TAffineTransformation must map points as
 * expected.
 */
#include <gtest/gtest.h>

#include "KelvoImageUtils.h"
#include "TestImages.h"

using testing_tessary::BitmapsNear;

namespace {

// With the default resampler each source pixel fills a 2 x 2 block, so destination (x, y) matches
// source (x / 2, y / 2).
TEST(Stretch, NearestEnlargesByRepeatingPixels) {
    TBitmap32 src(2, 2), dst(4, 4);
    src.SetPixel(0, 0, 0xFF000001), src.SetPixel(1, 0, 0xFF000002);
    src.SetPixel(0, 1, 0xFF000003), src.SetPixel(1, 1, 0xFF000004);
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src, TCombine{cmCopy});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Pixel(x, y), src.Pixel(x / 2, y / 2));
}

TEST(Stretch, EveryResamplerKeepsAUniformPictureUniform) {
    for (TResampler r : {TResampler(TNearestResampler()), TResampler(TLinearResampler()),
                         TResampler(TDraftResampler())}) {
        for (auto [w, h] : {std::pair{7, 5}, {40, 33}}) {
            TBitmap32 src(19, 13), dst(w, h), want(w, h);
            src.Clear(0xC0406080);
            src.Resampler = r;
            dst.Draw(dst.BoundsRect(), src.BoundsRect(), src, TCombine{cmCopy});
            want.Clear(0xC0406080);
            // Tolerance 0 means every resampler must reproduce the colour exactly, both when
            // shrinking 19 x 13 to 7 x 5 and when enlarging to 40 x 33.
            EXPECT_TRUE(BitmapsNear(dst, want, 0))
                << "kind " << int(r.Kind) << " to " << w << "x" << h;
        }
    }
}

TEST(Stretch, ShrinkingAveragesInsteadOfSkipping) {
    // One-pixel stripes of black and white: a filter that skips pixels gives black or white.
    TBitmap32 src(64, 64), dst(8, 8);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) src.SetPixel(x, y, (x & 1) ? 0xFFFFFFFF : 0xFF000000);
    for (TResampler r : {TResampler(TLinearResampler()), TResampler(TDraftResampler())}) {
        src.Resampler = r;
        dst.Draw(dst.BoundsRect(), src.BoundsRect(), src, TCombine{cmCopy});
        // Shrinking 64 columns into 8 gives each output pixel 8 source columns, four white and
        // four black, so an averaging filter lands near 128 in red.
        EXPECT_NEAR(RedComponent(dst.Pixel(4, 4)), 128, 3) << "kind " << int(r.Kind);
    }
}

TEST(Stretch, TransparentPixelsDoNotDarkenTheirNeighbours) {
    // A white logo pixel beside transparent black: the filtered edge stays white.
    TBitmap32 src(2, 1), dst(8, 1);
    src.SetPixel(0, 0, 0xFFFFFFFF);
    src.SetPixel(1, 0, 0x00000000);
    src.Resampler = TLinearResampler();
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src, TCombine{cmCopy});
    for (int x = 0; x < 8; ++x)
        if (AlphaComponent(dst.Pixel(x, 0)) > 0) {
            EXPECT_EQ(dst.Pixel(x, 0) & 0xFFFFFF, 0xFFFFFFu) << x;
        }
    // Alpha falls from the opaque side towards the transparent one, so pixel 3 must be more opaque
    // than pixel 4.
    EXPECT_GT(AlphaComponent(dst.Pixel(3, 0)), AlphaComponent(dst.Pixel(4, 0)));
}

TEST(Transform, IdentityIsAnExactCopy) {
    TBitmap32 src(5, 4), dst(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) src.SetPixel(x, y, Color32(x * 40, y * 60, 7, 200 + x));
    TAffineTransformation t;
    t.SrcRect = src.BoundsRect();
    Transform(dst, src, t, TCombine{cmCopy});
    EXPECT_TRUE(BitmapsNear(dst, src, 0));
}

TEST(Transform, RotationMapsPointsCounterClockwiseOnScreen) {
    TAffineTransformation t;
    t.Rotate(90);
    // Rotate(90) sends (1, 0) to (0, -1). With y growing downwards on screen that point is
    // upwards, a counter-clockwise turn.
    const TFloatPoint p = t.Transform({1, 0});
    EXPECT_NEAR(p.X, 0, 1e-9);
    EXPECT_NEAR(p.Y, -1, 1e-9);
    TAffineTransformation inv;
    t.Translate(3, 4);
    ASSERT_TRUE(t.Inverse(inv));
    const TFloatPoint back = inv.Transform(t.Transform({5, 6}));
    EXPECT_NEAR(back.X, 5, 1e-9);
    EXPECT_NEAR(back.Y, 6, 1e-9);
}

}  // namespace
