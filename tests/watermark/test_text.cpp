// Text pictures on Qt's font engine: size, origin, cut, smoothing levels, colour, scripts.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "TextWaterMark.h"
#include "WaterMarkGeometry.h"
#include "WaterMarkTestUtils.h"

namespace {

using testing_tessary::BitmapsNear;

// The part of the picture that carries ink.
QRect InkArea(const TBitmap32& picture) {
    QRect area;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (AlphaComponent(picture.Pixel(x, y)) != 0) area |= QRect(x, y, 1, 1);
    return area;
}

// Defaults to quality 0, white and size 0, which TextPixelSize turns into 24 pixels; the face name
// is left empty, so the font comes from RenderTextWatermark's own rule for an empty name.
TTextWatermarkStyle Style(int quality = 0, TColor32 color = clWhite32, int size = 0) {
    return TTextWatermarkStyle{QString(), size, color, quality};
}

TEST(TextWatermark, PointsAreScreenPixelsAt96Dpi) {
    // Points become pixels as 96/72: 18 gives 24, 12 gives 16 and 72 gives 96; zero and negative
    // sizes fall back to the same 24 as 18.
    EXPECT_EQ(TextPixelSize(18), 24);
    EXPECT_EQ(TextPixelSize(0), 24);
    EXPECT_EQ(TextPixelSize(-3), 24);
    EXPECT_EQ(TextPixelSize(12), 16);
    EXPECT_EQ(TextPixelSize(72), 96);
    // Each side gains a tenth, rounded half to even: 30 plus 3 gives 33, 15 plus 1.5 rounds to 2
    // for 17, and 28 plus 2.8 rounds to 3 for 31.
    EXPECT_EQ(TextPictureSize({100, 30}), QSize(110, 33));
    EXPECT_EQ(TextPictureSize({25, 15}), QSize(27, 17));  // 2.5 and 1.5 to even
    EXPECT_EQ(TextPictureSize({0, 28}), QSize(0, 31));
}

TEST(TextWatermark, PictureHasATenthMoreAndTextStartsAtFive) {
    const QString text = QStringLiteral("Tessary watermark");
    const TBitmap32 picture = RenderTextWatermark(text, Style());
    // The expected size is worked out from Liberation Sans at 24 pixels, the size that Style's
    // size 0 gives.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(24);
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(text), h = metrics.height();
    EXPECT_EQ(picture.Width(), w + RoundHalfEven(w * 0.1));
    EXPECT_EQ(picture.Height(), h + RoundHalfEven(h * 0.1));
    EXPECT_EQ(picture.DrawMode, dmBlend);
    const QRect ink = InkArea(picture);
    // The text is drawn from 5 pixels in; up to 2 more allow for the first glyph's side bearing.
    EXPECT_GE(ink.left(), 5);
    EXPECT_LE(ink.left(), 7);
    EXPECT_GE(ink.top(), 5);
    EXPECT_LE(ink.top(), 12);  // a capital starts below the line's top
}

TEST(TextWatermark, OneLetterIsCutAtRightAndBottom) {
    // The descender of g reaches the last row, and the advance of a single letter leaves ink in
    // the last column.
    const TBitmap32 picture = RenderTextWatermark(QStringLiteral("g"), Style());
    const QRect ink = InkArea(picture);
    EXPECT_EQ(ink.right(), picture.Width() - 1);
    EXPECT_EQ(ink.bottom(), picture.Height() - 1);
}

TEST(TextWatermark, EmptyFaceNameMeansArial) {
    TTextWatermarkStyle arial = Style(-1);
    arial.FontName = QStringLiteral("Arial");
    const QString text = QStringLiteral("Kelvo 2.0");
    // A tolerance of 0 demands identical pixels, while the monospace face must differ, which shows
    // that the face name does change the output.
    EXPECT_TRUE(
        BitmapsNear(RenderTextWatermark(text, Style(-1)), RenderTextWatermark(text, arial), 0));
    TTextWatermarkStyle mono = Style(-1);
    mono.FontName = QStringLiteral("DejaVu Sans Mono");
    EXPECT_FALSE(
        BitmapsNear(RenderTextWatermark(text, Style(-1)), RenderTextWatermark(text, mono), 0));
}

TEST(TextWatermark, SmoothingLevels) {
    const QString text = QStringLiteral("Wave 42");
    const QRect plainInk = InkArea(RenderTextWatermark(text, Style(0)));
    // Levels -1 to 4: level 0 must give only fully opaque or fully clear pixels, and every other
    // level must give more than 10 partly covered ones.
    for (int level = -1; level <= 4; ++level) {
        const TBitmap32 picture = RenderTextWatermark(text, Style(level));
        int partial = 0, full = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const int a = AlphaComponent(picture.Pixel(x, y));
                // Each comparison adds 1 when true and 0 when false.
                partial += a > 0 && a < 255;
                full += a == 255;
            }
        EXPECT_GT(full, 20) << "level " << level;
        if (level == 0)
            EXPECT_EQ(partial, 0);
        else
            EXPECT_GT(partial, 10) << "level " << level;
        // Every level draws the same text at the same place.
        const QRect ink = InkArea(picture);
        EXPECT_NEAR(ink.left(), plainInk.left(), 2) << "level " << level;
        EXPECT_NEAR(ink.right(), plainInk.right(), 2) << "level " << level;
        EXPECT_NEAR(ink.top(), plainInk.top(), 2) << "level " << level;
        EXPECT_NEAR(ink.bottom(), plainInk.bottom(), 2) << "level " << level;
    }
    // Out-of-range levels are clamped.
    EXPECT_TRUE(
        BitmapsNear(RenderTextWatermark(text, Style(9)), RenderTextWatermark(text, Style(4)), 0));
    // Levels below -1 clamp to -1, just as 9 clamps to 4 in the check above.
    EXPECT_TRUE(
        BitmapsNear(RenderTextWatermark(text, Style(-5)), RenderTextWatermark(text, Style(-1)), 0));
}

TEST(TextWatermark, GlyphPixelsKeepTheColourAndCarryCoverageAsAlpha) {
    const TColor32 orange = Color32(250, 120, 10);
    const TBitmap32 picture = RenderTextWatermark(QStringLiteral("Colour"), Style(2, orange));
    int maxAlpha = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor32 p = picture.Pixel(x, y);
            if (AlphaComponent(p) == 0) continue;
            // Masking with 0x00FFFFFF drops the alpha byte, so every inked pixel must keep the
            // exact red, green and blue of the style and differ only in coverage.
            ASSERT_EQ(p & 0x00FFFFFFu, orange & 0x00FFFFFFu) << x << "," << y;
            maxAlpha = std::max<int>(maxAlpha, AlphaComponent(p));
        }
    EXPECT_EQ(maxAlpha, 255);

    // A colour with alpha 128 caps the coverage: even at level 0, where glyphs are fully covered,
    // no pixel goes above 128.
    const TBitmap32 half =
        RenderTextWatermark(QStringLiteral("Colour"), Style(0, SetAlpha(orange, 128)));
    int halfMax = 0;
    for (int y = 0; y < half.Height(); ++y)
        for (int x = 0; x < half.Width(); ++x)
            halfMax = std::max<int>(halfMax, AlphaComponent(half.Pixel(x, y)));
    EXPECT_EQ(halfMax, 128);
}

TEST(TextWatermark, CyrillicAndOtherScripts) {
    const struct {
        const char16_t* text;
    } cases[] = {{u"Привет, мир"}, {u"Ёлка ЩЖЮ"}, {u"Ελληνικά"}, {u"Tessary ©"}};
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const TBitmap32 picture = RenderTextWatermark(text, Style(-1, clWhite32, 24));
        const QRect ink = InkArea(picture);
        EXPECT_FALSE(ink.isEmpty()) << text.toStdString();
        // Ink that spans more than half the picture shows that most of the line was drawn, not
        // just a mark or two.
        EXPECT_GT(ink.width(), picture.Width() / 2) << text.toStdString();
    }
}

TEST(TextWatermark, LargeSupersampledTextStaysBounded) {
    // 16 times a 200-point text: drawn in strips, not as one huge bitmap.
    const TBitmap32 picture = RenderTextWatermark(QStringLiteral("Big"), Style(4, clWhite32, 200));
    // A width above 300 shows that the 200-point size was kept for the result despite the
    // sixteenfold drawing.
    EXPECT_GT(picture.Width(), 300);
    EXPECT_FALSE(InkArea(picture).isEmpty());
}

TEST(TextWatermark, EmptyTextGivesAnEmptyPicture) {
    // With no text the result is an empty bitmap, not a margin-only picture.
    EXPECT_TRUE(RenderTextWatermark(QString(), Style()).Empty());
}

}  // namespace
