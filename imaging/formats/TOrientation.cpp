/*
 * Reads the EXIF orientation and turns pixels upright. ExifOrientation walks only the first IFD of
 * a TIFF-structured block to find tag 0x0112. OrientationPixelMap gives, for each orientation,
 * where an upright pixel sits in the stored raster. ApplyOrientation copies the pixels through
 * that map into a new bitmap, then carries the old bitmap's properties over.
 */
#include "TOrientation.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr unsigned kOrientationTag = 0x0112;
constexpr unsigned kShortType = 3;

struct TTiffReader {
    const std::uint8_t* Data;
    std::size_t Size;
    bool LittleEndian;

    // Checking pos <= Size first and then n <= Size - pos means pos + n is never computed, so it
    // cannot overflow.
    bool Has(std::size_t pos, std::size_t n) const { return pos <= Size && n <= Size - pos; }
    unsigned U16(std::size_t pos) const {
        const std::uint8_t* p = Data + pos;
        return LittleEndian ? (p[0] | (unsigned(p[1]) << 8)) : ((unsigned(p[0]) << 8) | p[1]);
    }
    std::uint32_t U32(std::size_t pos) const {
        const std::uint8_t* p = Data + pos;
        return LittleEndian ? (p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                               (std::uint32_t(p[3]) << 24))
                            : ((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                               (std::uint32_t(p[2]) << 8) | p[3]);
    }
};

}  // namespace

TPixelMap OrientationPixelMap(int orientation, int w, int h) {
    switch (orientation) {
        case 2:
            // Mirrored left-right: upright(x, y) reads stored(w - 1 - x, y).
            return {w - 1, 0, -1, 0, 0, 1};
        case 3:
            return {w - 1, h - 1, -1, 0, 0, -1};
        case 4:
            return {0, h - 1, 1, 0, 0, -1};
        case 5:
            return {0, 0, 0, 1, 1, 0};
        case 6:
            // For a stored w x h picture the upright one is h wide. Upright(x, y) reads stored(y,
            // h - 1 - x), so upright(0, 0) is the stored bottom-left pixel.
            return {0, h - 1, 0, 1, -1, 0};
        case 7:
            return {w - 1, h - 1, 0, -1, -1, 0};
        case 8:
            return {w - 1, 0, 0, -1, 1, 0};
        default:
            // Orientation 1, and any value outside 2..8, gives the identity map.
            return {0, 0, 1, 0, 0, 1};
    }
}

int ExifOrientation(const QByteArray& exif) {
    TTiffReader r{reinterpret_cast<const std::uint8_t*>(exif.constData()), std::size_t(exif.size()),
                  true};
    // Fewer than 8 bytes cannot hold the byte-order mark, the 42 and the IFD0 offset.
    if (!r.Has(0, 8)) return kOrientationUpright;
    if (r.Data[0] == 'I' && r.Data[1] == 'I')
        r.LittleEndian = true;
    else if (r.Data[0] == 'M' && r.Data[1] == 'M')
        r.LittleEndian = false;
    else
        return kOrientationUpright;
    if (r.U16(2) != 42) return kOrientationUpright;

    const std::size_t ifd = r.U32(4);
    if (!r.Has(ifd, 2)) return kOrientationUpright;
    const unsigned count = r.U16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        // Each entry is 12 bytes after the 2-byte count: tag, type, value count, then the value
        // field. A SHORT value sits in the first two bytes of that field.
        const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
        // An entry cut off by the block's end ends the search, and the result is upright.
        if (!r.Has(entry, 12)) break;
        if (r.U16(entry) != kOrientationTag) continue;
        // An Orientation tag of another type, or with no value, counts as upright; the search does
        // not go on.
        if (r.U16(entry + 2) != kShortType || r.U32(entry + 4) < 1) return kOrientationUpright;
        const unsigned value = r.U16(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : kOrientationUpright;
    }
    return kOrientationUpright;
}

void ApplyOrientation(TBitmap32& bitmap, int orientation) {
    if (orientation < 2 || orientation > 8 || bitmap.Empty()) return;
    const int sw = bitmap.Width(), sh = bitmap.Height();
    const bool swap = OrientationSwapsAxes(orientation);
    const int dw = swap ? sh : sw, dh = swap ? sw : sh;
    const TPixelMap m = OrientationPixelMap(orientation, sw, sh);

    TBitmap32 upright(dw, dh);
    const TColor32* src = bitmap.Bits();
    // The stored pixels are treated as one row-major block with sw pixels per row. One upright
    // step right moves the source by stepX elements: orientation 6 has Dxx 0 and Dyx -1, so stepX
    // = -sw, one stored row up.
    const std::ptrdiff_t stepX = std::ptrdiff_t(m.Dxx) + std::ptrdiff_t(m.Dyx) * sw;
    const std::ptrdiff_t stepY = std::ptrdiff_t(m.Dxy) + std::ptrdiff_t(m.Dyy) * sw;
    const std::ptrdiff_t origin = std::ptrdiff_t(m.X0) + std::ptrdiff_t(m.Y0) * sw;
    // Square tiles keep both the reads and the writes of a turn inside the cache.
    constexpr int kTile = 64;
    for (int ty = 0; ty < dh; ty += kTile) {
        const int yEnd = std::min(dh, ty + kTile);
        for (int tx = 0; tx < dw; tx += kTile) {
            const int xEnd = std::min(dw, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                TColor32* out = upright.ScanLine(y);
                // This tile's run on upright row y starts at origin, plus y vertical steps, plus
                // tx horizontal steps.
                const TColor32* in = src + origin + stepY * y + stepX * tx;
                for (int x = tx; x < xEnd; ++x, in += stepX) out[x] = *in;
            }
        }
    }
    // The old bitmap is kept aside so its properties can be copied after the move.
    TBitmap32 old = std::move(bitmap);
    bitmap = std::move(upright);
    // Keep every property of the original bitmap: only pixels and size change.
    bitmap.DrawMode = old.DrawMode;
    bitmap.MasterAlpha = old.MasterAlpha;
    bitmap.Resampler = old.Resampler;
    bitmap.Metadata = old.Metadata;
}
