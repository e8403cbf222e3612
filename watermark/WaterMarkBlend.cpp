#include "WaterMarkBlend.h"

#include <algorithm>

void CopyPhotoToCanvas(const TBitmap32& photo, TBitmap32& canvas) {
    // The batch draws on the decoded photo itself: it already is the exact copy.
    if (&photo == &canvas) return;
    canvas.SetSize(photo.Width(), photo.Height());
    if (!photo.Empty())
        std::copy_n(photo.Bits(), std::size_t(photo.Width()) * std::size_t(photo.Height()),
                    canvas.Bits());
}

void DrawOver(TBitmap32& watermark, TBitmap32& canvas, int x, int y) {
    const TDrawMode mode = watermark.DrawMode;
    const TCombineMode combine = watermark.CombineMode;
    watermark.DrawMode = dmBlend;
    watermark.CombineMode = cmMerge;
    watermark.DrawTo(canvas, x, y);
    watermark.DrawMode = mode;
    watermark.CombineMode = combine;
}

TBitmap32 BlendOntoTransparent(const TBitmap32& src) {
    TBitmap32 cell(src.Width(), src.Height());
    src.DrawTo(cell, 0, 0);
    return cell;
}
