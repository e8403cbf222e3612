// The placements that lay the watermark more than once: fill, random fill and linear.
#include "WaterMarkBlend.h"
#include "WaterMarkGeometry.h"
#include "WaterMarkPlacements.h"

namespace {

QSize SizeOf(const TBitmap32& bitmap) {
    return {bitmap.Width(), bitmap.Height()};
}

// Every cell is the watermark drawn over the photo, as in the single placements, so the
// transparency acts as often as there. Cells never overlap, so they go straight onto the canvas
// instead of through a grid-sized bitmap first.
void DrawGrid(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas,
              bool randomCells) {
    CopyPhotoToCanvas(photo, canvas);
    canvas.DrawMode = dmBlend;
    TBitmap32 a =
        PrepareWatermark(input.Settings, input.Watermark, SizeOf(photo), input.Settings.WTRotate);
    const TFillGrid grid = FillGrid(SizeOf(canvas), SizeOf(a));
    if (grid.IsEmpty()) return;
    const std::uint8_t master = WatermarkMasterAlpha(input.Settings.WTBlend);
    for (int row = 0; row < grid.Rows; ++row)
        for (int col = 0; col < grid.Cols; ++col) {
            if (randomCells && input.Random.Random(100) < 50) continue;
            const QPoint at = grid.Cell(col, row);
            DrawOver(a, master, canvas, at.x(), at.y());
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
    const std::uint8_t master = WatermarkMasterAlpha(input.Settings.WTBlend);
    // Sides in slot order, so where two overlap the later slot lies on top; WTRotate is not used.
    for (const int side : input.Settings.WT_Type_Linear) {
        if (side < wtSideTop || side > wtSideBottom) continue;
        TBitmap32 a =
            PrepareWatermark(input.Settings, input.Watermark, SizeOf(photo), LinearAngle(side));
        if (a.Empty()) continue;
        const auto at = LinearPosition(side, SizeOf(photo), SizeOf(a));
        DrawOver(a, master, canvas, at->x(), at->y());
    }
}
