#include "TDibHeader.h"

#include "TFormatBytes.h"

namespace {

constexpr std::uint32_t kCoreHeader = 12;       // OS/2 1.x
constexpr std::uint32_t kInfoHeader = 40;       // Windows 3
constexpr std::uint32_t kRgbMasksHeader = 52;   // with the colour masks inside
constexpr std::uint32_t kRgbaMasksHeader = 56;  // with the alpha mask too (Photoshop)
constexpr std::uint32_t kOs2MaxHeader = 64;     // OS/2 2.x, 16 to 64 bytes
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;
constexpr std::uint32_t kEmbeddedProfile = 0x4D424544;  // 'MBED'

enum THeaderKind { hkCore, hkOs2, hkWindows };

bool HeaderKind(std::uint32_t size, THeaderKind& kind) {
    if (size == kCoreHeader) {
        kind = hkCore;
    } else if (size == kInfoHeader || size == kRgbMasksHeader || size == kRgbaMasksHeader ||
               size == kV4Header || size == kV5Header) {
        kind = hkWindows;
    } else if (size >= 16 && size <= kOs2MaxHeader && size % 2 == 0) {
        // OS/2 2.x may cut its header anywhere after the bit count; what is cut is zero.
        kind = hkOs2;
    } else {
        return false;
    }
    return true;
}

// The stored compression code in the header's own terms: OS/2 gives 3 and 4 other meanings.
bool Compression(std::uint32_t code, THeaderKind kind, int bits, TDibCompression& c) {
    switch (code) {
        case 0:
            c = TDibCompression::Rgb;
            return true;
        case 1:
            c = TDibCompression::Rle8;
            return true;
        case 2:
            c = TDibCompression::Rle4;
            return true;
        case 3:  // bit fields; in OS/2 a one-dimensional Huffman code we do not read
            c = TDibCompression::BitFields;
            return kind == hkWindows;
        case 4:  // an embedded JPEG has no bit count of its own; OS/2 run-length 24-bit has 24
            c = bits == 24 ? TDibCompression::Rle24 : TDibCompression::Jpeg;
            return true;
        case 5:
            c = TDibCompression::Png;
            return true;
        case 6:  // bit fields with an alpha mask
            c = TDibCompression::BitFields;
            return kind == hkWindows;
        default:
            return false;
    }
}

bool DepthFits(TDibCompression c, int bits) {
    switch (c) {
        case TDibCompression::Rgb:
            return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ||
                   bits == 32;
        case TDibCompression::Rle8:
            return bits == 8;
        case TDibCompression::Rle4:
            return bits == 4;
        case TDibCompression::Rle24:
            return bits == 24;
        case TDibCompression::BitFields:
            return bits == 16 || bits == 32;
        case TDibCompression::Jpeg:
        case TDibCompression::Png:
            return true;
    }
    return false;
}

TDibMasks ImpliedMasks(int bits) {
    if (bits == 16) return {0x7C00, 0x03E0, 0x001F, 0};
    return {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

// Masks of a bit-field picture: inside the header from 52 bytes on, after a 40-byte one.
bool ReadMasks(TByteView dib, TDibHeader& h, std::uint32_t code) {
    const bool withAlpha =
        (h.HeaderSize == kInfoHeader && code == 6) || h.HeaderSize >= kRgbaMasksHeader;
    const std::size_t at = kInfoHeader;
    const std::size_t count = withAlpha ? 4 : 3;
    if (dib.Size < at + 4 * count) return false;
    const std::uint8_t* p = dib.Data + at;
    h.Masks = {Le32(p), Le32(p + 4), Le32(p + 8), withAlpha ? Le32(p + 12) : 0u};
    if (h.HeaderSize == kInfoHeader) h.PaletteStart += 4 * count;
    // A writer that declares bit fields and then leaves them empty means the usual layout.
    if ((h.Masks.Red | h.Masks.Green | h.Masks.Blue) == 0) {
        const std::uint32_t alpha = h.Masks.Alpha;
        h.Masks = ImpliedMasks(h.BitCount);
        h.Masks.Alpha = alpha;
    }
    return true;
}

// A plain 16- or 32-bit picture whose header (56 bytes or more) names an alpha mask in the bits
// the colours leave free carries its alpha there; without one those bits mean nothing.
void TakeHeaderAlpha(TByteView dib, THeaderKind kind, TDibHeader& h) {
    if (kind != hkWindows || h.HeaderSize < kRgbaMasksHeader) return;
    const std::uint32_t alpha = Le32(dib.Data + 52);
    const std::uint32_t colours = h.Masks.Red | h.Masks.Green | h.Masks.Blue;
    const std::uint32_t pixelBits = h.BitCount == 32 ? 0xFFFFFFFFu : 0xFFFFu;
    if (alpha == 0 || (alpha & colours) != 0 || (alpha & ~pixelBits) != 0) return;
    h.Masks.Alpha = alpha;
    h.AlphaMayBeUnset = true;
}

bool ParseSize(TByteView dib, THeaderKind kind, TDibHeader& h) {
    const std::uint8_t* p = dib.Data;
    std::uint16_t planes = 0;
    if (kind == hkCore) {
        h.Width = Le16(p + 4);
        h.Height = Le16(p + 6);
        planes = Le16(p + 8);
        h.BitCount = Le16(p + 10);
    } else {
        h.Width = std::int32_t(Le32(p + 4));
        const std::int64_t height = std::int32_t(Le32(p + 8));
        h.TopDown = height < 0;
        h.Height = height < 0 ? -height : height;
        planes = Le16(p + 12);
        h.BitCount = Le16(p + 14);
    }
    return planes == 1 && h.Width > 0 && h.Height > 0;
}

}  // namespace

std::uint32_t TDibHeader::PaletteEntries() const {
    if (!Indexed()) return 0;
    const std::uint32_t most = 1u << BitCount;
    return ColorsUsed == 0 || ColorsUsed > most ? most : ColorsUsed;
}

TByteView DibProfile(TByteView dib, const TDibHeader& h) {
    if (h.ProfileSize == 0 || h.ProfileOffset > dib.Size ||
        h.ProfileSize > dib.Size - h.ProfileOffset)
        return {};
    return SubView(dib, h.ProfileOffset, h.ProfileSize);
}

bool ParseDibHeader(TByteView dib, TDibHeader& h, QString& error) {
    h = TDibHeader();
    THeaderKind kind = hkWindows;
    if (dib.Size < 4 || !HeaderKind(Le32(dib.Data), kind) || dib.Size < Le32(dib.Data)) {
        error = QStringLiteral("not a BMP header");
        return false;
    }
    h.HeaderSize = Le32(dib.Data);
    h.PaletteStart = h.HeaderSize;
    if (kind == hkCore) h.PaletteEntryBytes = 3;
    if (!ParseSize(dib, kind, h)) {
        error = QStringLiteral("invalid BMP size or planes");
        return false;
    }
    const std::uint8_t* p = dib.Data;
    const std::uint32_t code = h.HeaderSize >= 20 ? Le32(p + 16) : 0;
    if (!Compression(code, kind, h.BitCount, h.Compression) ||
        !DepthFits(h.Compression, h.BitCount)) {
        error =
            QStringLiteral("unsupported BMP compression %1 at %2 bits").arg(code).arg(h.BitCount);
        return false;
    }
    if (h.TopDown &&
        (h.Compression == TDibCompression::Rle4 || h.Compression == TDibCompression::Rle8 ||
         h.Compression == TDibCompression::Rle24)) {
        error = QStringLiteral("a run-length BMP cannot be stored top-down");
        return false;
    }
    if (h.HeaderSize >= 36) h.ColorsUsed = Le32(p + 32);
    h.Masks = ImpliedMasks(h.BitCount);
    if (h.Compression == TDibCompression::BitFields) {
        if (!ReadMasks(dib, h, code)) {
            error = QStringLiteral("the BMP bit fields are cut off");
            return false;
        }
    } else if (h.Compression == TDibCompression::Rgb && (h.BitCount == 16 || h.BitCount == 32)) {
        TakeHeaderAlpha(dib, kind, h);
    }
    if (h.HeaderSize == kV5Header && Le32(p + 56) == kEmbeddedProfile) {
        h.ProfileOffset = Le32(p + 112);
        h.ProfileSize = Le32(p + 116);
    }
    return true;
}
