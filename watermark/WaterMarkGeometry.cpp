/*
 * Turns the job's percentages and codes into pixel sizes, offsets and grids for the placements.
 * Each function is pure: callers pass the photo or canvas size and the already fitted watermark
 * size, and get back positions of the watermark's top-left corner.
 */
#include "WaterMarkGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
int RoundHalfEvenLong(long double value) {
    return RoundHalfEven(static_cast<double>(value));
}
}  // namespace

std::uint8_t WatermarkMasterAlpha(int wtBlend) {
    // Example: WTBlend 40 gives 40 * 255 / 100 = 102, so the master alpha is 153; values above 100
    // or below 0 are held to 0 or 255 by the clamp.
    const int m = 255 - RoundHalfEven(wtBlend * 255.0 / 100.0);
    return static_cast<std::uint8_t>(std::clamp(m, 0, 255));
}

QSize WatermarkBox(QSize photo, int wtSize) {
    const double f = wtSize / 100.0;
    return {RoundHalfEven(photo.width() * f), RoundHalfEven(photo.height() * f)};
}

int CornerMargin(int wtSize) {
    // At WTSize 100 the box equals the photo, so a margin would push a full-size watermark past
    // the edges.
    return wtSize == 100 ? 0 : 10;
}

std::optional<QPoint> CornerPosition(int angleType, QSize canvas, QSize watermark, int margin) {
    const int right = canvas.width() - watermark.width() - margin;
    const int bottom = canvas.height() - watermark.height() - margin;
    switch (angleType) {
        case 1:
            return QPoint(margin, margin);
        case 2:
            return QPoint(right, margin);
        case 3:
            return QPoint(margin, bottom);
        case 4:
            return QPoint(right, bottom);
        default:
            return std::nullopt;
    }
}

QPoint CentrePosition(QSize canvas, QSize watermark) {
    return {canvas.width() / 2 - watermark.width() / 2,
            canvas.height() / 2 - watermark.height() / 2};
}

std::optional<QPoint> LinearPosition(int side, QSize photo, QSize watermark) {
    const int middleX = photo.width() / 2 - watermark.width() / 2;
    const int middleY = photo.height() / 2 - watermark.height() / 2;
    switch (side) {
        case 1:
            return QPoint(middleX, 10);
        case 2:
            return QPoint(10, middleY);
        case 3:
            return QPoint(photo.width() - watermark.width(), middleY);
        case 4:
            return QPoint(middleX, photo.height() - watermark.height());
        default:
            return std::nullopt;
    }
}

int LinearAngle(int side) {
    switch (side) {
        case 2:
            return 270;
        case 3:
            return 90;
        default:
            return 0;
    }
}

QPoint TFillGrid::Cell(int col, int row) const {
    // Each cell is rounded from the exact long double product, so rounding error does not build up
    // across the columns or rows.
    return Origin + QPoint(RoundHalfEvenLong(PitchX * col), RoundHalfEvenLong(PitchY * row));
}

TFillGrid FillGrid(QSize canvas, QSize watermark) {
    TFillGrid grid;
    // A watermark of no width or height has no pitch: nothing to lay.
    if (watermark.isEmpty()) return grid;
    const long double wa = watermark.width();
    const long double ha = watermark.height();
    grid.PitchX = wa + wa * 0.01L;
    grid.PitchY = ha + ha * 0.01L;
    // Example: canvas width 1000, watermark width 100 gives pitch 101 and floor(9.9) = 9 columns;
    // grid width round(909) = 909; origin x = 500 - 454 = 46.
    grid.Cols = static_cast<int>(std::floor(canvas.width() / grid.PitchX));
    grid.Rows = static_cast<int>(std::floor(canvas.height() / grid.PitchY));
    if (grid.IsEmpty()) {
        // Both counts are zeroed when either is, so a canvas narrower than one pitch lays nothing
        // in either direction.
        grid.Cols = grid.Rows = 0;
        return grid;
    }
    grid.Size = QSize(RoundHalfEvenLong(grid.PitchX * grid.Cols),
                      RoundHalfEvenLong(grid.PitchY * grid.Rows));
    grid.Origin = QPoint(canvas.width() / 2 - grid.Size.width() / 2,
                         canvas.height() / 2 - grid.Size.height() / 2);
    return grid;
}
