#pragma once

#include "TAffineTransformation.h"
#include "TBitmap32.h"

// Stretched drawing: srcRect of src into dstRect of dst, sampled by src's resampler. Filtering
// weights each sample by its alpha, so transparent pixels never bleed their (meaningless) colour
// into the result.
void StretchDraw(TBitmap32& dst, const TRect& dstRect, const TBitmap32& src, const TRect& srcRect,
                 TCombine combine);
