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

void DrawOver(const TBitmap32& watermark, std::uint8_t masterAlpha, TBitmap32& canvas, int x,
              int y) {
    watermark.DrawTo(canvas, x, y, TCombine{cmMerge, masterAlpha});
}
