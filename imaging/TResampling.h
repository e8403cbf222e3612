#pragma once

#include <QPoint>
#include <QSize>

#include "TAffineTransformation.h"
#include "TBitmap32.h"

// Stretched drawing: srcRect of src into dstRect of dst, sampled by src's resampler. Filtering
// weights each sample by its alpha, so transparent pixels never bleed their (meaningless) colour
// into the result.
void StretchDraw(TBitmap32& dst, const TRect& dstRect, const TBitmap32& src, const TRect& srcRect,
                 TCombine combine);

// Draws `layer` as if it lay at `at` on an otherwise transparent canvas of size `canvas` that is
// scaled as a whole to dst's size, sampled by the layer's resampler kind. The taps are those of
// that scaling, so a watermark drawn this way onto the scaled photo lands where, and as large as,
// it would on the photo scaled after the watermark was drawn; only the pixels it covers are
// worked on.
void StretchLayer(TBitmap32& dst, const TBitmap32& layer, QPoint at, QSize canvas,
                  TCombine combine);

// Scales an opaque picture (alpha ignored, 255 in the result) to all of dst's size with the
// bilinear filter of the resizes, widened when shrinking, in fixed point: the same picture
// within a level, at a fraction of the cost.
void StretchOpaque(TBitmap32& dst, const TBitmap32& src);
