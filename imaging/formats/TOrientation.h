#pragma once

#include <QByteArray>
#include <QSize>

#include "TBitmap32.h"

// EXIF orientation values: how the stored rows and columns map onto the upright picture.
// 1 upright, 2 mirrored left-right, 3 turned 180, 4 mirrored top-bottom, 5 transposed,
// 6 to be turned 90 clockwise, 7 transversed, 8 to be turned 90 counter-clockwise.
constexpr int kOrientationUpright = 1;

// The Orientation tag (0x0112) of IFD0 in a TIFF-structured EXIF block; 1 when it is missing,
// out of range or the block is damaged.
int ExifOrientation(const QByteArray& exif);

// True for the orientations that swap width and height.
constexpr bool OrientationSwapsAxes(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

inline QSize OrientedSize(QSize stored, int orientation) {
    return OrientationSwapsAxes(orientation) ? stored.transposed() : stored;
}

// Where an upright pixel comes from: upright(x, y) shows stored(X0 + x Dxx + y Dxy,
// Y0 + x Dyx + y Dyy) for a stored picture of w x h.
struct TPixelMap {
    int X0, Y0, Dxx, Dxy, Dyx, Dyy;
};
TPixelMap OrientationPixelMap(int orientation, int w, int h);

// Turns `bitmap`'s pixels upright; only the pixels and the size change.
void ApplyOrientation(TBitmap32& bitmap, int orientation);
