#pragma once

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <optional>

#include "TRounding.h"

// Sizes and positions of the placements. Rounding is to the nearest integer with halves to the
// even neighbour; halving a size for centring truncates towards zero.

// Master alpha of the watermark: 255 - round(WTBlend * 255 / 100), kept within 0 to 255.
std::uint8_t WatermarkMasterAlpha(int wtBlend);
// The area the watermark is fitted into: the photo's size times WTSize / 100.
QSize WatermarkBox(QSize photo, int wtSize);
// Distance of a corner watermark from the edges: none when the box is the whole photo.
int CornerMargin(int wtSize);

// Top-left corner of the watermark for a corner code; empty for an unknown code.
std::optional<QPoint> CornerPosition(int angleType, QSize canvas, QSize watermark, int margin);
QPoint CentrePosition(QSize canvas, QSize watermark);
// Position on the photo for a side code of the linear placement; empty for an unknown code.
std::optional<QPoint> LinearPosition(int side, QSize photo, QSize watermark);
// Turn of the watermark for a side code of the linear placement, in degrees.
int LinearAngle(int side);

// The grid of the fill placements: cells at a pitch of 1.01 times the watermark's size,
// as many as fit whole, the grid centred on the photo.
struct TFillGrid {
    long double PitchX = 0;
    long double PitchY = 0;
    int Cols = 0;
    int Rows = 0;
    QSize Size;     // the grid's own size
    QPoint Origin;  // its top-left corner on the photo

    bool IsEmpty() const { return Cols <= 0 || Rows <= 0; }
    // Top-left corner of a cell on the photo.
    QPoint Cell(int col, int row) const;
};
// An empty watermark gives an empty grid.
TFillGrid FillGrid(QSize canvas, QSize watermark);
