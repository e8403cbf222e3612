/*
 * Bridges TBitmap32 and QImage three ways: a borrowed view over the bitmap's buffer, a detached
 * copy of it, and a copy of an image into a new bitmap.
 */
#include "TQImageBridge.h"

#include <cstring>

QImage Bitmap32AsQImage(const TBitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    // The stride is exactly Width * 4, because bitmap rows carry no padding.
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                  qsizetype(bitmap.Width()) * qsizetype(sizeof(TColor32)), QImage::Format_ARGB32);
}

QImage Bitmap32ToQImage(const TBitmap32& bitmap) {
    // copy() detaches from the borrowed pixels.
    return Bitmap32AsQImage(bitmap).copy();
}

TBitmap32 Bitmap32FromQImage(const QImage& image) {
    TBitmap32 bitmap;
    if (image.isNull()) return bitmap;
    const QImage argb = image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    bitmap.SetSizeForOverwrite(argb.width(), argb.height());
    const std::size_t rowBytes = std::size_t(argb.width()) * sizeof(TColor32);
    // The copy goes row by row because QImage rows may be padded beyond width * 4 bytes.
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(bitmap.ScanLine(y), argb.constScanLine(y), rowBytes);
    // With dmBlend, drawing by OwnCombine composes the picture "over" with its alpha.
    bitmap.DrawMode = dmBlend;
    return bitmap;
}
