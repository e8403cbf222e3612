// The placements that lay the watermark more than once: fill, random fill and linear.
#include "WaterMarkPlacements.h"
#include "WaterMarkBlend.h"
#include "WaterMarkGeometry.h"

namespace {

QSize SizeOf(const TBitmap32& bitmap) {
    return {bitmap.Width(), bitmap.Height()};
}

// The grid is what a tile bitmap of the grid's size would hold: every cell the watermark
// blended onto transparency (the master alpha acting once more), then that drawn over the
// photo. Cells never overlap, so each cell is drawn straight onto the canvas from one
// pre-blended tile instead of through a second photo-sized bitmap.
void DrawGrid(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas,
              bool randomCells) {
    CopyPhotoToCanvas(photo, canvas);
    canvas.DrawMode = dmBlend;
    TBitmap32 a =
        PrepareWatermark(input.Settings, input.Watermark, SizeOf(photo), input.Settings.WTRotate);
    const TFillGrid grid = FillGrid(SizeOf(canvas), SizeOf(a));
    if (grid.IsEmpty()) return;
    TBitmap32 tile = BlendOntoTransparent(a);
    for (int row = 0; row < grid.Rows; ++row)
        for (int col = 0; col < grid.Cols; ++col) {
            if (randomCells && input.Random.Random(100) < 50) continue;
            const QPoint at = grid.Cell(col, row);
            DrawOver(tile, canvas, at.x(), at.y());
        }
}

}  // namespace

void DrawFillPlacement(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas) {
    DrawGrid(input, photo, canvas, false);
}

void DrawRandomFillPlacement(const TPlacementInput& input, const TBitmap32& photo,
                             TBitmap32& canvas) {
    DrawGrid(input, photo, canvas, true);
}

void DrawLinearPlacement(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas) {
    CopyPhotoToCanvas(photo, canvas);
    canvas.DrawMode = dmBlend;
    // Sides in slot order, so where two overlap the later slot lies on top; WTRotate is not used.
    for (const int side : input.Settings.WT_Type_Linear) {
        if (side < wtSideTop || side > wtSideBottom) continue;
        TBitmap32 a =
            PrepareWatermark(input.Settings, input.Watermark, SizeOf(photo), LinearAngle(side));
        if (a.Empty()) continue;
        const auto at = LinearPosition(side, SizeOf(photo), SizeOf(a));
        DrawOver(a, canvas, at->x(), at->y());
    }
}
