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

// What `layer` becomes where it lies at `at` on an otherwise transparent canvas of size
// `canvas` that is scaled as a whole to `scaled`, sampled by the layer's resampler kind: only
// the part it covers (colour and alpha, not premultiplied), and in scaledAt where that lies. The
// taps are those of scaling the canvas, so a watermark drawn with this onto the scaled photo
// lands where, and as large as, it would on the photo scaled after the watermark was drawn.
TBitmap32 ScaleLayer(const TBitmap32& layer, QPoint at, QSize canvas, QSize scaled,
                     QPoint& scaledAt);

// Scales an opaque picture (alpha ignored, 255 in the result) to all of dst's size with the
// bilinear filter of the resizes, widened when shrinking, in fixed point: the same picture
// within a level, at a fraction of the cost.
void StretchOpaque(TBitmap32& dst, const TBitmap32& src);
