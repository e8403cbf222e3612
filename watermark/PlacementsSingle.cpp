// The placements that lay the watermark once: corner and centre, and the dispatch by WTType.
#include "KelvoImageUtils.h"
#include "WaterMarkBlend.h"
#include "WaterMarkGeometry.h"
#include "WaterMarkPlacements.h"

namespace {
QSize SizeOf(const TBitmap32& bitmap) {
    return {bitmap.Width(), bitmap.Height()};
}
}  // namespace

TBitmap32 PrepareWatermark(const TWaterMarkSettings& settings, const TBitmap32& watermark,
                           QSize photo, int angle) {
    TBitmap32 a;
    a.Assign(watermark);
    a.Metadata.reset();
    if (settings.ScalesWatermark()) {
        // The transparency acts here for the first time: the fitted watermark keeps its colour
        // and its alpha is scaled by the master alpha.
        const QSize box = WatermarkBox(photo, settings.WTSize);
        ResizeBitmap32(&a, box.width(), box.height(), true,
                       TCombine{cmOver, WatermarkMasterAlpha(settings.WTBlend)});
    }
    // A watermark fitted to nothing has nothing to turn.
    if (angle != 0 && !a.Empty()) RotateBitmap32(&a, float(angle));
    return a;
}

void DrawCornerPlacement(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas) {
    CopyPhotoToCanvas(photo, canvas);
    canvas.DrawMode = dmBlend;
    const TWaterMarkSettings& s = input.Settings;
    // An unknown corner code draws the photo alone; no need to prepare the watermark then.
    if (s.WTAngleType < wtTopLeft || s.WTAngleType > wtBottomRight) return;
    TBitmap32 a = PrepareWatermark(s, input.Watermark, SizeOf(photo), s.WTRotate);
    if (a.Empty()) return;
    const auto at =
        CornerPosition(s.WTAngleType, SizeOf(canvas), SizeOf(a), CornerMargin(s.WTSize));
    DrawOver(a, WatermarkMasterAlpha(s.WTBlend), canvas, at->x(), at->y());
}

void DrawCentrePlacement(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas) {
    CopyPhotoToCanvas(photo, canvas);
    // Only a later resize of the result looks at this mode (it copies the canvas either way).
    canvas.DrawMode = input.Settings.WTPaintType ? dmCustom : dmBlend;
    TBitmap32 a =
        PrepareWatermark(input.Settings, input.Watermark, SizeOf(photo), input.Settings.WTRotate);
    if (a.Empty()) return;
    const QPoint at = CentrePosition(SizeOf(canvas), SizeOf(a));
    DrawOver(a, WatermarkMasterAlpha(input.Settings.WTBlend), canvas, at.x(), at.y());
}

void DrawPlacement(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas) {
    switch (input.Settings.WTType) {
        case wtFill:
            DrawFillPlacement(input, photo, canvas);
            break;
        case wtCentre:
        case wtUser:
            DrawCentrePlacement(input, photo, canvas);
            break;
        case wtRandomFill:
            DrawRandomFillPlacement(input, photo, canvas);
            break;
        case wtLinear:
            DrawLinearPlacement(input, photo, canvas);
            break;
        default:
            DrawCornerPlacement(input, photo, canvas);
            break;
    }
}
