// The placements on pictures made in memory: positions, the transparency figures and the
// mended faults (photo copied exactly, opaque photo stays opaque, turned watermark visible,
// zero-sized box, a watermark keeps its colour).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "TRandom.h"
#include "WaterMarkGeometry.h"
#include "WaterMarkPlacements.h"
#include "WaterMarkTestUtils.h"

namespace {

using testing_tessary::BitmapsNear;
using wmtest::ChangedArea;
using wmtest::Solid;

class PlacementTest : public ::testing::Test {
protected:
    // The canvas has the photo's size, and the seed drives TRandom, so the same seed repeats a
    // random fill exactly, as RandomFillDrawsAboutHalfTheCellsBySeed relies on.
    TBitmap32 Draw(const TBitmap32& photo, std::uint64_t seed = 1) {
        TRandom random(seed);
        TBitmap32 canvas(photo.Width(), photo.Height());
        DrawPlacement(TPlacementInput{settings, watermark, random}, photo, canvas);
        return canvas;
    }
    // A picture watermark of the given size and colour.
    void UsePicture(int w, int h, TColor32 color) {
        // WTPaintType true selects a picture watermark; UseText sets it false.
        settings.WTPaintType = true;
        watermark = Solid(w, h, color);
    }
    // A rendered text stands in as an opaque block; unscaled unless `sized`.
    void UseText(int w, int h, TColor32 color, bool sized = false) {
        settings.WTPaintType = false;
        settings.WTTextSized = sized;
        watermark = Solid(w, h, color);
    }

    TWaterMarkSettings settings;
    TBitmap32 watermark;
};

TEST_F(PlacementTest, ScaledLogoAtBottomRightMeetsTheTransparencyTwice) {
    UsePicture(400, 400, clWhite32);
    settings.WTType = wtCorner;
    settings.WTAngleType = wtBottomRight;
    settings.WTSize = 20;
    settings.WTBlend = 50;
    // 255 * 0.498 * 0.498 on black; 100 + 155 * 0.248 on grey 100.
    const struct { int grey, want; } cases[] = {{0, 63}, {100, 139}};
    for (const auto& c : cases) {
        const TBitmap32 photo = Solid(1000, 500, Color32(c.grey, c.grey, c.grey));
        const TBitmap32 canvas = Draw(photo);
        // The box is 20 % of each side, 200 x 100; the 400 x 400 logo shrinks to 100 x 100 and
        // sits 10 pixels from the right and bottom edges: 1000 - 10 - 100 = 890 and 500 - 10 - 100
        // = 390.
        EXPECT_EQ(ChangedArea(photo, canvas), QRect(890, 390, 100, 100));
        const TColor32 p = canvas.Pixel(940, 440);
        EXPECT_NEAR(RedComponent(p), c.want, 1) << "on grey " << c.grey;
        // Equal red and blue show a grey photo stays grey, and alpha 255 shows the opaque photo
        // stays opaque.
        EXPECT_EQ(RedComponent(p), BlueComponent(p));
        EXPECT_EQ(AlphaComponent(p), 255);
    }
}

TEST_F(PlacementTest, UnscaledTextMeetsTheTransparencyOnce) {
    const TBitmap32 photo = Solid(400, 200, clBlack32);
    UseText(60, 20, clWhite32);
    settings.WTType = wtCorner;
    settings.WTAngleType = wtTopLeft;
    settings.WTSize = 10;
    settings.WTBlend = 50;
    const TBitmap32 canvas = Draw(photo);
    EXPECT_EQ(ChangedArea(photo, canvas), QRect(10, 10, 60, 20));
    // Unscaled text meets the 50 % only once: 255 * 0.498 is about 127 on black.
    EXPECT_NEAR(RedComponent(canvas.Pixel(30, 15)), 127, 1);
    EXPECT_EQ(AlphaComponent(canvas.Pixel(30, 15)), 255);
}

TEST_F(PlacementTest, NoTransparencyCopiesTheWatermark) {
    const TBitmap32 photo = Solid(400, 200, clBlack32);
    UseText(60, 20, Color32(200, 100, 50));
    settings.WTType = wtCentre;
    const TBitmap32 canvas = Draw(photo);
    // Centred: (400 - 60) / 2 = 170 and (200 - 20) / 2 = 90.
    EXPECT_EQ(ChangedArea(photo, canvas), QRect(170, 90, 60, 20));
    // Without WTBlend set, the watermark's colour replaces the photo's exactly at the middle
    // pixel.
    EXPECT_EQ(canvas.Pixel(200, 100), Color32(200, 100, 50));
}

TEST_F(PlacementTest, OpaquePhotoStaysOpaqueUnderTranslucentWatermark) {
    const TBitmap32 photo = Solid(300, 200, Color32(10, 200, 30));
    UsePicture(50, 50, Color32(255, 255, 255, 120));
    settings.WTSize = 50;
    settings.WTBlend = 25;
    for (const int type : {wtCorner, wtFill, wtCentre, wtLinear}) {
        settings.WTType = type;
        // This gives the wtLinear pass all four sides to draw.
        settings.WT_Type_Linear = {1, 2, 3, 4};
        const TBitmap32 canvas = Draw(photo);
        ASSERT_FALSE(ChangedArea(photo, canvas).isEmpty()) << type;
        // Every canvas pixel, marked or not, must keep alpha 255.
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                ASSERT_EQ(AlphaComponent(canvas.Pixel(x, y)), 255)
                    << type << " at " << x << "," << y;
    }
}

TEST_F(PlacementTest, PhotoWithTransparencyIsCopiedExactly) {
    TBitmap32 photo = Solid(120, 80, Color32(200, 40, 90, 100));
    // A fully transparent pixel with non-zero colour checks that such colour channels survive the
    // copy.
    photo.SetPixel(3, 3, Color32(1, 2, 3, 0));
    UsePicture(20, 20, clWhite32);
    settings.WTAngleType = 0;  // no watermark: the photo alone
    // Tolerance 0: the canvas must match the photo bit for bit, alpha included.
    EXPECT_TRUE(BitmapsNear(photo, Draw(photo), 0));

    settings.WTAngleType = wtBottomRight;
    settings.WTSize = 10;
    const TBitmap32 canvas = Draw(photo);
    const QRect mark = ChangedArea(photo, canvas);
    EXPECT_FALSE(mark.isEmpty());
    // The transparent pixel and the middle pixel (50, 40), away from the bottom-right mark, both
    // keep their exact values.
    EXPECT_EQ(canvas.Pixel(3, 3), photo.Pixel(3, 3));
    EXPECT_EQ(canvas.Pixel(50, 40), photo.Pixel(50, 40));
}

TEST_F(PlacementTest, UnknownCornerCodesDrawThePhotoAlone) {
    const TBitmap32 photo = Solid(200, 100, Color32(9, 8, 7));
    UsePicture(40, 40, clWhite32);
    settings.WTSize = 30;
    // Codes outside the known corners, zero and negatives among them, must each leave the photo
    // untouched.
    for (const int code : {0, 5, -1, 99}) {
        settings.WTAngleType = code;
        EXPECT_TRUE(BitmapsNear(photo, Draw(photo), 0)) << "corner code " << code;
    }
}

TEST_F(PlacementTest, TypeCodesSelectThePlacement) {
    TBitmap32 photo = Solid(300, 200, clBlack32);
    UsePicture(80, 30, Color32(250, 0, 0));
    settings.WTSize = 40;
    settings.WTBlend = 25;
    settings.WTAngleType = wtBottomLeft;
    settings.WTType = wtCorner;
    const TBitmap32 corner = Draw(photo);
    settings.WTType = wtCentre;
    const TBitmap32 centre = Draw(photo);
    ASSERT_FALSE(BitmapsNear(corner, centre, 0));

    const struct {
        int type;
        const TBitmap32* same;
    } cases[] = {{0, &corner}, {7, &corner}, {-1, &corner}, {6, &centre}};
    for (const auto& c : cases) {
        settings.WTType = c.type;
        EXPECT_TRUE(BitmapsNear(*c.same, Draw(photo), 0)) << "WTType " << c.type;
    }
}

TEST_F(PlacementTest, FullSizeWatermarkSitsAtTheCornerWithoutMargin) {
    const TBitmap32 photo = Solid(300, 200, clBlack32);
    UsePicture(900, 300, clWhite32);  // wider than the photo: scaled down to 300 x 100
    settings.WTSize = 100;
    settings.WTAngleType = wtTopLeft;
    // At WTSize 100 there is no 10-pixel margin: top left starts at (0, 0), bottom right at 200 -
    // 100 = 100.
    EXPECT_EQ(ChangedArea(photo, Draw(photo)), QRect(0, 0, 300, 100));
    settings.WTAngleType = wtBottomRight;
    EXPECT_EQ(ChangedArea(photo, Draw(photo)), QRect(0, 100, 300, 100));
}

TEST_F(PlacementTest, TurnedWatermarkStandsInTheMiddleOfItsSquare) {
    const TBitmap32 photo = Solid(1000, 400, clBlack32);
    UsePicture(300, 60, Color32(0, 0, 255));  // fits its 300 x 120 box as it is
    settings.WTSize = 30;
    settings.WTRotate = 90;
    settings.WTAngleType = wtTopLeft;
    const QRect area = ChangedArea(photo, Draw(photo));
    // The square is 300 x 300 at (10, 10); the turned picture is 60 wide in its middle, so it
    // starts about 130 pixels from the left edge.
    EXPECT_NEAR(area.left(), 10 + 120, 2);
    // The 60-wide turned picture spans 130 to 189, since 10 + 180 - 1 = 189; the 2-pixel tolerance
    // allows for resampled edges.
    EXPECT_NEAR(area.right(), 10 + 180 - 1, 2);
    EXPECT_NEAR(area.top(), 10, 2);
    // Turned, the 300-long picture fills its square's height, from 10 to 10 + 300 - 1 = 309.
    EXPECT_NEAR(area.bottom(), 309, 2);
}

TEST_F(PlacementTest, TurnedTranslucentWatermarkLooksAsUnturned) {
    const TBitmap32 photo = Solid(1000, 500, clBlack32);
    UsePicture(400, 400, clWhite32);
    settings.WTSize = 20;
    settings.WTBlend = 50;
    settings.WTType = wtCentre;
    const TColor32 flat = Draw(photo).Pixel(500, 250);
    settings.WTRotate = 45;
    const TColor32 turned = Draw(photo).Pixel(500, 250);
    // As in the corner test: a scaled picture meets 50 % twice, 255 * 0.498 * 0.498 is about 63.
    EXPECT_NEAR(RedComponent(flat), 63, 1);
    // Turning by 45 must leave the middle pixel's brightness within 1 of the unturned one, and
    // alpha at 255.
    EXPECT_NEAR(RedComponent(turned), RedComponent(flat), 1);
    EXPECT_EQ(AlphaComponent(turned), 255);
}

TEST_F(PlacementTest, BoxOfZeroHeightDrawsNothing) {
    const TBitmap32 photo = Solid(1000, 4, Color32(1, 2, 3));
    UsePicture(400, 400, clWhite32);
    settings.WTSize = 10;  // box 100 x 0
    settings.WT_Type_Linear = {1, 2, 3, 4};
    // Types 1 to 6 all must draw nothing when the box height rounds to zero, since 10 % of 4 rows
    // is 0.4.
    for (int type = 1; type <= 6; ++type) {
        settings.WTType = type;
        EXPECT_TRUE(BitmapsNear(photo, Draw(photo), 0)) << "WTType " << type;
    }
}

TEST_F(PlacementTest, UnreadableWatermarkDrawsNothing) {
    const TBitmap32 photo = Solid(300, 200, Color32(1, 2, 3));
    settings.WTPaintType = true;
    // An empty bitmap as the watermark must leave the photo untouched under each type 1 to 6.
    watermark = TBitmap32();
    settings.WTSize = 30;
    settings.WT_Type_Linear = {1, 2, 3, 4};
    for (int type = 1; type <= 6; ++type) {
        settings.WTType = type;
        EXPECT_TRUE(BitmapsNear(photo, Draw(photo), 0)) << "WTType " << type;
    }
}

class FillTest : public PlacementTest {
protected:
    void SetUp() override {
        photo = Solid(1000, 600, clBlack32);
        UseText(200, 100, clWhite32);  // unscaled, so the cells are 200 x 100
        settings.WTType = wtFill;
    }
    TBitmap32 photo;
};

TEST_F(FillTest, GridIsCentredWithGapsBetweenCells) {
    const TBitmap32 canvas = Draw(photo);
    // Four columns of 200 with 2-pixel gaps make 806, and five rows of 100 with 1-pixel gaps make
    // 504; the probes check each edge and gap, such as 296 and 297 empty between cells.
    EXPECT_EQ(ChangedArea(photo, canvas), QRect(96, 48, 806, 504));
    const struct {
        int x, y;
        bool marked;
    } probes[] = {{96, 48, true},   {95, 48, false},  {295, 48, true},   {296, 48, false},
                  {297, 48, false}, {298, 48, true},  {96, 147, true},   {96, 148, false},
                  {96, 149, true},  {901, 551, true}, {902, 551, false}, {901, 552, false}};
    for (const auto& p : probes)
        EXPECT_EQ(canvas.Pixel(p.x, p.y) != clBlack32, p.marked) << p.x << "," << p.y;
}

TEST_F(FillTest, TransparencyActsAsInTheCorner) {
    settings.WTBlend = 50;
    const TColor32 p = Draw(photo).Pixel(100, 50);
    EXPECT_NEAR(RedComponent(p), 127, 1);  // unscaled text: 255 * 0.498, once
    EXPECT_EQ(AlphaComponent(p), 255);
    settings.WTType = wtCorner;
    settings.WTAngleType = wtTopLeft;
    // At (100, 50) both the first fill cell at (96, 48) and the top-left corner mark at (10, 10)
    // cover the pixel, so the two must give the same value.
    EXPECT_EQ(Draw(photo).Pixel(100, 50), p);

    // A scaled picture at 25 %: 255 * 0.749 * 0.749, twice as in the corner.
    UsePicture(400, 200, clWhite32);
    settings.WTType = wtFill;
    settings.WTSize = 20;
    settings.WTBlend = 25;
    // 255 * 0.749 * 0.749 is about 143.
    EXPECT_NEAR(RedComponent(Draw(photo).Pixel(150, 80)), 143, 1);
}

TEST_F(FillTest, WatermarkAsLargeAsThePhotoLeavesNoCell) {
    UsePicture(400, 400, clWhite32);
    settings.WTSize = 100;
    // A watermark at 100 % fills the whole box, so neither fill type finds room for a cell.
    for (const int type : {wtFill, wtRandomFill}) {
        settings.WTType = type;
        EXPECT_TRUE(BitmapsNear(photo, Draw(photo), 0)) << type;
    }
}

TEST_F(FillTest, RandomFillDrawsAboutHalfTheCellsBySeed) {
    settings.WTType = wtRandomFill;
    auto pattern = [&](std::uint64_t seed) {
        const TBitmap32 canvas = Draw(photo, seed);
        const TFillGrid grid = FillGrid({1000, 600}, {200, 100});
        QString cells;
        for (int r = 0; r < grid.Rows; ++r)
            for (int c = 0; c < grid.Cols; ++c) {
                // Adding half a cell, (100, 50), samples each cell's middle, away from the gaps;
                // '#' marks a drawn cell, '.' an empty one.
                const QPoint at = grid.Cell(c, r) + QPoint(100, 50);
                cells +=
                    canvas.Pixel(at.x(), at.y()) == clBlack32 ? QLatin1Char('.') : QLatin1Char('#');
            }
        return cells;
    };
    const QString first = pattern(7);
    // The same seed must give the same pattern and another seed a different one.
    EXPECT_EQ(first, pattern(7));
    EXPECT_NE(first, pattern(8));
    const auto drawn = first.count(QLatin1Char('#'));
    // The bounds 4 to 16 leave room for chance in how many cells are drawn.
    EXPECT_GE(drawn, 4) << first.toStdString();
    EXPECT_LE(drawn, 16) << first.toStdString();
}

class LinearTest : public PlacementTest {
protected:
    void SetUp() override {
        photo = Solid(1000, 600, clBlack32);
        UseText(300, 40, clWhite32, true);  // fits its 300 x 180 box as it is
        settings.WTType = wtLinear;
        settings.WTSize = 30;
    }
    TBitmap32 photo;
};

TEST_F(LinearTest, RightSideRunsAlongTheEdge) {
    settings.WT_Type_Linear = {0, 0, 3, 0};
    const QRect area = ChangedArea(photo, Draw(photo));
    // The 300 x 300 square sits at (700, 150); the turned text is 40 wide in its middle.
    EXPECT_NEAR(area.left(), 830, 2);
    EXPECT_NEAR(area.right(), 869, 2);
    // The square is centred vertically: (600 - 300) / 2 = 150, and its bottom is 150 + 300 - 1 =
    // 449.
    EXPECT_NEAR(area.top(), 150, 2);
    EXPECT_NEAR(area.bottom(), 449, 2);
}

TEST_F(LinearTest, SidesAndTheirPlaces) {
    const struct {
        std::array<std::uint8_t, 4> sides;
        QRect area;  // expected changed area, within 2 pixels at the turned sides
    } cases[] = {
        {{1, 0, 0, 0}, QRect(350, 10, 300, 40)},
        {{0, 0, 0, 4}, QRect(350, 560, 300, 40)},
        {{0, 2, 0, 0}, QRect(140, 150, 40, 300)},
        {{1, 0, 0, 4}, QRect(350, 10, 300, 590)},
        {{0, 0, 0, 0}, QRect()},
        {{9, 0, 0, 7}, QRect()},
    };
    // The test expects a slot to count only when it holds its own code, 1 top, 2 left, 3 right and
    // 4 bottom, so {9, 0, 0, 7} draws nothing; the top and left sides keep 10 pixels from their
    // edge, while the bottom one starts at 600 - 40 = 560.
    for (const auto& c : cases) {
        settings.WT_Type_Linear = c.sides;
        const QRect area = ChangedArea(photo, Draw(photo));
        // An empty expected area means nothing may change at all.
        if (c.area.isEmpty()) {
            EXPECT_TRUE(area.isEmpty());
            continue;
        }
        EXPECT_NEAR(area.left(), c.area.left(), 2);
        EXPECT_NEAR(area.top(), c.area.top(), 2);
        EXPECT_NEAR(area.right(), c.area.right(), 2);
        EXPECT_NEAR(area.bottom(), c.area.bottom(), 2);
    }
}

TEST_F(LinearTest, AllFourSidesTouchBottomAndKeepTenFromTop) {
    settings.WT_Type_Linear = {1, 2, 3, 4};
    const QRect area = ChangedArea(photo, Draw(photo));
    // The top side's 10-pixel margin sets the top, the bottom side touching the edge sets 599, and
    // the turned left and right texts set 140 and 869.
    EXPECT_EQ(area.top(), 10);
    EXPECT_EQ(area.bottom(), 599);
    EXPECT_NEAR(area.left(), 140, 2);
    EXPECT_NEAR(area.right(), 869, 2);
}

TEST_F(LinearTest, IgnoresTheRotation) {
    settings.WT_Type_Linear = {1, 2, 3, 4};
    const TBitmap32 straight = Draw(photo);
    settings.WTRotate = 45;
    // WTRotate must make no difference at all to a linear placement.
    EXPECT_TRUE(BitmapsNear(straight, Draw(photo), 0));
}

// A white watermark never makes a photo pixel darker, whatever the placement, transparency,
// scaling and kind: the faults this guards against darkened the photo by carrying a watermark's
// transparency into its colour.
using WhiteParams = std::tuple<int, int, bool, bool, int>;  // type, blend, scaled, picture, turn

struct WhiteCase {
    explicit WhiteCase(const WhiteParams& p)
        : type(std::get<0>(p)),
          blend(std::get<1>(p)),
          scaled(std::get<2>(p)),
          picture(std::get<3>(p)),
          rotate(std::get<4>(p)) {}
    int type;
    int blend;
    bool scaled;
    bool picture;
    int rotate;
};

std::string WhiteCaseName(const ::testing::TestParamInfo<WhiteParams>& info) {
    const WhiteCase c(info.param);
    // A name such as Type1Blend25ScaledPictureTurn45 is built from the five parameters, so each
    // combination gets its own test name.
    return "Type" + std::to_string(c.type) + "Blend" + std::to_string(c.blend) +
           (c.scaled ? "Scaled" : "Unscaled") + (c.picture ? "Picture" : "Text") + "Turn" +
           std::to_string(c.rotate);
}

// White with anti-aliased edges: alpha rises from the transparent black border to the middle.
TBitmap32 SoftWhiteLogo(int w, int h) {
    TBitmap32 logo(w, h);
    logo.DrawMode = dmBlend;
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            // `edge` is the distance from the outermost drawn ring: alpha is 40 there, 40 + 7 * 30
            // = 250 seven pixels in, and from eight in the sum passes 255 and is capped.
            const int edge = std::min({x - 2, y - 2, w - 3 - x, h - 3 - y});
            logo.SetPixel(x, y,
                          Color32(255, 255, 255, std::uint8_t(std::min(255, 40 + edge * 30))));
        }
    return logo;
}

class WhiteWatermark : public PlacementTest, public ::testing::WithParamInterface<WhiteParams> {};

TEST_P(WhiteWatermark, NeverDarkensThePhoto) {
    const WhiteCase c(GetParam());
    // Opaque greys from black to near white, mid grey 89 among them.
    TBitmap32 photo(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // The left half is grey 89; the right half ramps from 200 * 250 / 399 = 125 to 250 at
            // x = 399.
            const int grey = x < 200 ? 89 : (x * 250) / 399;
            photo.SetPixel(x, y, Color32(grey, grey, grey));
        }
    settings.WTType = c.type;
    settings.WTBlend = c.blend;
    settings.WTRotate = c.rotate;
    settings.WTSize = 30;  // box 120 x 90
    settings.WTAngleType = wtBottomRight;
    settings.WT_Type_Linear = {1, 2, 3, 4};
    settings.WTPaintType = c.picture;
    settings.WTTextSized = c.scaled;
    // Pictures: 120 x 60 fits its box as it is, 240 x 120 is scaled down to it. Texts: an
    // unscaled one keeps its size, a scaled one is enlarged to 120 x 40.
    if (c.picture)
        watermark = c.scaled ? SoftWhiteLogo(240, 120) : SoftWhiteLogo(120, 60);
    else
        watermark = c.scaled ? SoftWhiteLogo(30, 10) : SoftWhiteLogo(60, 20);

    const TBitmap32 canvas = Draw(photo);
    // At 90 % a scaled watermark meets the transparency twice and may vanish in the rounding.
    if (c.blend <= 75) ASSERT_FALSE(ChangedArea(photo, canvas).isEmpty());
    for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x) {
            const TColor32 before = photo.Pixel(x, y), after = canvas.Pixel(x, y);
            // Shifts 0, 8 and 16 pick the three colour bytes below alpha; each must be at least
            // its value in the photo.
            for (const int shift : {0, 8, 16})
                ASSERT_GE((after >> shift) & 0xFF, (before >> shift) & 0xFF)
                    << "at " << x << "," << y << ": " << testing_tessary::Hex(before) << " became "
                    << testing_tessary::Hex(after);
            ASSERT_EQ(AlphaComponent(after), 255) << "at " << x << "," << y;
        }
}

// Combine yields 5 x 5 x 2 x 2 x 2 = 200 cases.
INSTANTIATE_TEST_SUITE_P(Table, WhiteWatermark,
                         ::testing::Combine(::testing::Values(wtCorner, wtFill, wtCentre,
                                                              wtRandomFill, wtLinear),
                                            ::testing::Values(0, 25, 50, 75, 90), ::testing::Bool(),
                                            ::testing::Bool(), ::testing::Values(0, 45)),
                         WhiteCaseName);

}  // namespace
