#pragma once

#include <QImage>

#include "TBitmap32.h"

// TBitmap32 and QImage::Format_ARGB32 lay their pixels out alike (one 32-bit word per pixel,
// alpha on top, not premultiplied, rows without padding on the bitmap's side), so a bitmap can
// be shown or painted by Qt without a copy.

// A QImage over the bitmap's own pixels (no copy). Valid only while the bitmap lives and keeps
// its size; must not be painted on (it is read-only). Null for an empty bitmap.
QImage Bitmap32AsQImage(const TBitmap32& bitmap);

// A QImage with its own copy of the pixels, free to cross threads and outlive the bitmap.
QImage Bitmap32ToQImage(const TBitmap32& bitmap);

// The picture as a bitmap (draw mode dmBlend); any QImage format is converted, ARGB32 copied
// row by row. Empty for a null image.
TBitmap32 Bitmap32FromQImage(const QImage& image);
