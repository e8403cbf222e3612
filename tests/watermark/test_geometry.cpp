// Sizes and positions of the placements, without any pixels.
#include <gtest/gtest.h>

#include "WaterMarkGeometry.h"

namespace {

TEST(WatermarkGeometry, RoundsHalvesToEven) {
    const struct {
        double value;
        int expected;
    } cases[] = {{0.5, 0},    {1.5, 2},  {2.5, 2},   {127.5, 128},  {229.5, 230}, {2.4999, 2},
                 {2.5001, 3}, {-0.5, 0}, {-1.5, -2}, {191.25, 191}, {63.75, 64}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

// The cases fit 255 minus the half-even rounding of 255 * blend / 100: blend 50 gives 127.5,
// rounded to 128, so 127; blend 90 gives 229.5, rounded to 230, so 25. Blends below 0 or above 100
// give 255 and 0.
TEST(WatermarkGeometry, MasterAlphaOfEachTransparency) {
    const struct {
        int blend;
        int master;
    } cases[] = {{0, 255}, {25, 191}, {50, 127},  {75, 64},
                 {90, 25}, {100, 0},  {-10, 255}, {150, 0}};
    for (const auto& c : cases) EXPECT_EQ(WatermarkMasterAlpha(c.blend), c.master) << c.blend;
}

// Each side of the box is the photo side times the size percentage, rounded half to even.
// CornerMargin is 0 at size 100, and 10 at both 90 and 10.
TEST(WatermarkGeometry, BoxAndMargin) {
    EXPECT_EQ(WatermarkBox({1000, 500}, 20), QSize(200, 100));
    EXPECT_EQ(WatermarkBox({1000, 500}, 100), QSize(1000, 500));
    EXPECT_EQ(WatermarkBox({25, 25}, 10), QSize(2, 2));  // 2.5 rounds to the even 2
    EXPECT_EQ(WatermarkBox({35, 35}, 10), QSize(4, 4));  // 3.5 rounds to the even 4
    EXPECT_EQ(CornerMargin(100), 0);
    EXPECT_EQ(CornerMargin(90), 10);
    EXPECT_EQ(CornerMargin(10), 10);
}

// The points show the corner codes: 1 is top left and 4 is bottom right. Code 2 puts x at 1000 -
// 100 - 10 = 890, and code 3 puts y at 500 - 100 - 10 = 390. Codes outside 1 to 4 give no
// position.
TEST(WatermarkGeometry, CornerPositions) {
    const QSize canvas(1000, 500), mark(100, 100);
    const struct {
        int code;
        std::optional<QPoint> at;
    } cases[] = {{1, QPoint(10, 10)},   {2, QPoint(890, 10)}, {3, QPoint(10, 390)},
                 {4, QPoint(890, 390)}, {0, std::nullopt},    {5, std::nullopt},
                 {-1, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(CornerPosition(c.code, canvas, mark, 10), c.at) << c.code;
    EXPECT_EQ(CornerPosition(4, canvas, QSize(1000, 500), 0), QPoint(0, 0));
}

// The cases fit half the canvas minus half the mark, each half truncated: 1001 / 2 = 500 minus 201
// / 2 = 100 gives 400. A mark larger than the canvas gives negative coordinates (50 - 150 = -100).
TEST(WatermarkGeometry, CentreTruncatesHalves) {
    EXPECT_EQ(CentrePosition({1000, 600}, {200, 100}), QPoint(400, 250));
    EXPECT_EQ(CentrePosition({1001, 601}, {201, 101}), QPoint(400, 250));
    EXPECT_EQ(CentrePosition({100, 100}, {300, 300}), QPoint(-100, -100));
}

TEST(WatermarkGeometry, FillGridOfTheExample) {
    const TFillGrid grid = FillGrid({1000, 600}, {200, 100});
    EXPECT_EQ(grid.Cols, 4);
    EXPECT_EQ(grid.Rows, 5);
    EXPECT_EQ(grid.Size, QSize(808, 505));
    EXPECT_EQ(grid.Origin, QPoint(96, 48));
    EXPECT_EQ(grid.Cell(0, 0), QPoint(96, 48));
    EXPECT_EQ(grid.Cell(1, 0), QPoint(298, 48));
    EXPECT_EQ(grid.Cell(3, 4), QPoint(96 + 606, 48 + 404));
}

TEST(WatermarkGeometry, FillGridWithoutRoom) {
    // A watermark as large as the photo (WTSize 100) leaves no whole cell.
    EXPECT_TRUE(FillGrid({1000, 600}, {1000, 300}).IsEmpty());
    // A mark as tall as the photo cannot fit even one row.
    EXPECT_TRUE(FillGrid({1000, 600}, {500, 600}).IsEmpty());
    // Zero width or height: no pitch to divide by, no grid.
    EXPECT_TRUE(FillGrid({1000, 600}, {0, 100}).IsEmpty());
    EXPECT_TRUE(FillGrid({1000, 600}, {100, 0}).IsEmpty());
    EXPECT_TRUE(FillGrid({0, 0}, {10, 10}).IsEmpty());
}

// For every width from 1 to 120, neighbouring cells are at least one mark width apart, and the
// last cell ends inside the grid's span. Rounding the pitch never overlaps marks or pushes one
// past the grid.
TEST(WatermarkGeometry, FillCellsNeverOverlap) {
    for (int w = 1; w <= 120; ++w) {
        const TFillGrid grid = FillGrid({5000, 10}, {w, 5});
        for (int c = 1; c < grid.Cols; ++c)
            ASSERT_GE(grid.Cell(c, 0).x() - grid.Cell(c - 1, 0).x(), w) << "width " << w;
        ASSERT_LE(grid.Cell(grid.Cols - 1, 0).x() + w, grid.Origin.x() + grid.Size.width());
    }
}

// Side 1 centres the mark horizontally at y 10: (1000 - 300) / 2 = 350. Side 2 puts it at x 10 and
// side 3 at 1000 - 300 = 700, both centred vertically. Side 4 puts y at 600 - 40 = 560. Only the
// left and right sides turn the mark, by 270 and 90.
TEST(WatermarkGeometry, LinearSides) {
    const QSize photo(1000, 600);
    EXPECT_EQ(LinearPosition(1, photo, {300, 40}), QPoint(350, 10));
    EXPECT_EQ(LinearPosition(2, photo, {300, 300}), QPoint(10, 150));
    EXPECT_EQ(LinearPosition(3, photo, {300, 300}), QPoint(700, 150));
    EXPECT_EQ(LinearPosition(4, photo, {300, 40}), QPoint(350, 560));
    EXPECT_EQ(LinearPosition(0, photo, {300, 40}), std::nullopt);
    EXPECT_EQ(LinearPosition(5, photo, {300, 40}), std::nullopt);
    EXPECT_EQ(LinearAngle(1), 0);
    EXPECT_EQ(LinearAngle(2), 270);
    EXPECT_EQ(LinearAngle(3), 90);
    EXPECT_EQ(LinearAngle(4), 0);
}

}  // namespace
