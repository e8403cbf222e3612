#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "TPictureCodec.h"

// The header of a device-independent bitmap, the part of a BMP file after its 14-byte file
// header: every size from OS/2 1.x (12 bytes) and OS/2 2.x (16 to 64 bytes) to the fifth Windows
// version (124 bytes), brought to one form.

enum class TDibCompression { Rgb, Rle8, Rle4, Rle24, BitFields, Jpeg, Png };

struct TDibMasks {
    std::uint32_t Red = 0;
    std::uint32_t Green = 0;
    std::uint32_t Blue = 0;
    std::uint32_t Alpha = 0;
};

struct TDibHeader {
    std::uint32_t HeaderSize = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;  // always positive; TopDown gives the row order
    bool TopDown = false;
    int BitCount = 0;
    TDibCompression Compression = TDibCompression::Rgb;
    // Where the colours of a 16- or 32-bit pixel are: declared (bit fields) or implied.
    TDibMasks Masks;
    // The alpha mask comes from a header field that plain (not bit-field) pictures need not
    // fill in: an alpha of 0 on every pixel then means the writer left it unset, not invisible.
    bool AlphaMayBeUnset = false;
    std::uint32_t ColorsUsed = 0;
    int PaletteEntryBytes = 4;     // 3 in the OS/2 1.x header
    std::size_t PaletteStart = 0;  // from the start of the header: after it and any masks
    // An ICC profile after the pixels, from the start of the header (fifth version only).
    std::uint32_t ProfileOffset = 0;
    std::uint32_t ProfileSize = 0;

    bool Indexed() const { return BitCount >= 1 && BitCount <= 8; }
    // Palette entries the pixels may refer to.
    std::uint32_t PaletteEntries() const;
    // Bytes of one stored row, padded to four bytes.
    std::uint64_t Stride() const { return (std::uint64_t(Width) * BitCount + 31) / 32 * 4; }
};

// The ICC profile that a fifth-version header places inside `dib` (the header and what follows
// it); empty when there is none or it lies outside.
TByteView DibProfile(TByteView dib, const TDibHeader& h);

// Parses and checks the header at the start of `dib`. Refuses sizes, depths and compressions
// that do not go together.
bool ParseDibHeader(TByteView dib, TDibHeader& h, QString& error);
