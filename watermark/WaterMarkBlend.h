#pragma once

#include <cstdint>

#include "TBitmap32.h"

// Puts the photo on the fresh canvas as an exact copy (size and pixels), so that a photo with
// its own transparency keeps its pixels.
void CopyPhotoToCanvas(const TBitmap32& photo, TBitmap32& canvas);

// Draws the watermark onto the photo with its top-left corner at (x, y), clipped, with the
// weight w = alpha / 255 * masterAlpha / 255 of each watermark pixel. The colour channels
// follow the blend rule, D + (S - D) * w; the alpha is that of "over" compositing, so an opaque
// photo stays opaque under a translucent watermark.
void DrawOver(const TBitmap32& watermark, std::uint8_t masterAlpha, TBitmap32& canvas, int x,
              int y);
