#pragma once

#include "TBitmap32.h"

// Puts the photo on the fresh canvas as an exact copy (size and pixels), so that a photo with
// its own transparency keeps its pixels.
void CopyPhotoToCanvas(const TBitmap32& photo, TBitmap32& canvas);

// Draws the watermark onto the photo with its top-left corner at (x, y), clipped, with the
// weight w = alpha / 255 * MasterAlpha / 255 of each watermark pixel. The colour channels
// follow the blend rule, D + (S - D) * w; the alpha is that of "over" compositing, so an opaque
// photo stays opaque under a translucent watermark.
void DrawOver(TBitmap32& watermark, TBitmap32& canvas, int x, int y);

// The source drawn by its own draw mode (dmBlend, cmBlend: the blend rule) onto a fully
// transparent bitmap of its size (every channel, alpha
// included, becomes S * w): what one cell of the fill placements' grid bitmap holds.
TBitmap32 BlendOntoTransparent(const TBitmap32& src);
