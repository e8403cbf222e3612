#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "TBitmap32.h"
#include "TPictureCodec.h"

// Draws a mark onto part of a photo: `region` holds the upright photo's pixels from `origin`
// on; the painter changes them as it would on the whole photo.
using TRegionPainter = std::function<void(TBitmap32& region, QPoint origin)>;

// Marks a JPEG photo by changing only the 8 x 8 blocks the mark touches: the other blocks keep
// their DCT coefficients as they are, so nothing outside the mark loses quality. Takes baseline
// (sequential Huffman) YCbCr files with 4:4:4, 4:2:2, 4:4:0 or 4:2:0 chroma, with or without
// restart markers; the changed blocks are quantised with the photo's own tables. A photo with
// an EXIF orientation stays stored as it was: the mark is drawn in the stored frame, turned to
// match, and the orientation tag is kept.
class TJpegMarkInPlace {
public:
    TJpegMarkInPlace();
    ~TJpegMarkInPlace();
    TJpegMarkInPlace(const TJpegMarkInPlace&) = delete;
    TJpegMarkInPlace& operator=(const TJpegMarkInPlace&) = delete;

    // Reads the photo's coefficients. False, with the reason, for a file this mode does not
    // take (progressive, arithmetic, greyscale, CMYK, other sampling) or that is damaged in
    // any way: the caller then takes the full decode and encode, which reports damage as usual.
    // `file` must stay valid until Mark returns.
    bool Open(TByteView file, QString& reason);
    // The photo's size as a viewer shows it (the EXIF orientation applied).
    QSize UprightSize() const;
    // Lets `paint` draw into the upright rectangles `areas` (the only pixels it may change)
    // and encodes the result with the photo's metadata as a result keeps it: the EXIF
    // thumbnail and raster tags dropped, the orientation kept. False with the reason when it
    // cannot; `out` is then untouched.
    bool Mark(const std::vector<QRect>& areas, const TRegionPainter& paint, QByteArray& out,
              QString& error);

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};
