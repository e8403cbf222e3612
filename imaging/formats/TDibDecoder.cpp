/*
 * Turns a parsed bitmap header, with views of its palette and pixels, into an upright 32-bit
 * picture. DecodeDib builds a TDibDecoder, which reads the palette once, checks the declared size
 * against the pixel limit and the data length, allocates, then dispatches on compression to
 * run-length, indexed, 24-bit or bit-field decoding. TargetRow maps stored rows to picture rows,
 * so bottom-up and top-down files share the same loops. Bit-field channels are scaled through
 * lookup tables that TChannel builds.
 */
#include "TDibDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "TFormatBytes.h"

namespace {

// A run-length pair gives at most 255 pixels for two bytes; escapes that skip pixels are rare
// in real pictures, so more than this many pixels a byte marks a bomb or a cut file.
constexpr std::int64_t kMaxRlePixelsPerByte = 128;

using TPalette = std::array<TColor32, 256>;

// Each entry is stored as blue, green, red, and any further byte of an entry is ignored. Entries
// past the stored bytes or past PaletteEntries stay black, so every 8-bit index finds a colour.
TPalette ReadPalette(const TDibHeader& h, TByteView stored) {
    TPalette palette;
    palette.fill(clBlack32);
    const std::size_t entryBytes = std::size_t(h.PaletteEntryBytes);
    // Only whole stored entries are read, so a palette cut off mid-entry drops that entry.
    const std::size_t count = std::min<std::size_t>(h.PaletteEntries(), stored.Size / entryBytes);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = stored.Data + i * entryBytes;
        palette[i] = Color32(p[2], p[1], p[0]);
    }
    return palette;
}

// One colour channel of a bit-field pixel, scaled to 8 bits with rounding. A channel without
// mask bits reads 0.
class TChannel {
public:
    // Example: mask 0x7C00 gives shift 10, bits 0x1F and a 32-entry table; v = 16 maps to (16*255
    // + 15) / 31 = 132.
    explicit TChannel(std::uint32_t mask) {
        if (mask == 0) return;
        m_shift = std::countr_zero(mask);
        std::uint32_t bits = mask >> m_shift;
        // Wider fields than 16 bits are read from their top 16 bits: a table stays small.
        const int width = std::bit_width(bits);
        if (width > 16) {
            // Example: mask 0xFFFFFF00 has width 24, so the shift becomes 8 + 8 = 16 and bits
            // becomes 0xFFFF.
            m_shift += width - 16;
            bits >>= width - 16;
        }
        m_bits = bits;
        m_scale.resize(std::size_t(bits) + 1);
        for (std::uint32_t v = 0; v <= bits; ++v)
            m_scale[v] = std::uint8_t((v * 255u + bits / 2) / bits);
    }
    bool Present() const { return m_bits != 0; }
    // Masking after the shift keeps the index within the table whatever other bits the pixel
    // holds.
    std::uint8_t Get(std::uint32_t pixel) const { return m_scale[(pixel >> m_shift) & m_bits]; }

private:
    int m_shift = 0;
    std::uint32_t m_bits = 0;
    // With m_bits 0 and this single entry, Get on an absent channel always reads index 0 and
    // returns 0.
    std::vector<std::uint8_t> m_scale = {0};
};

class TDibDecoder {
public:
    // m_h is a reference, so the header must outlive the decoder; the temporary in DecodeDib does.
    TDibDecoder(const TDibHeader& h, const TDibParts& parts)
        : m_h(h), m_parts(parts), m_palette(ReadPalette(h, parts.Palette)) {}

    bool Decode(const TDecodeOptions& options, TBitmap32& out, QString& error) {
        if (m_h.Compression == TDibCompression::Jpeg || m_h.Compression == TDibCompression::Png) {
            error = QStringLiteral("JPEG or PNG data are not bitmap pixels");
            return false;
        }
        // Both checks run before SetSizeForOverwrite, so a bad header never allocates.
        if (!CheckPictureSize(m_h.Width, m_h.Height, options.MaxPixels, error) ||
            !CheckDataSize(error))
            return false;
        TBitmap32 picture;
        // The contents start unset; every path below writes each pixel, and the run-length path
        // clears first.
        picture.SetSizeForOverwrite(int(m_h.Width), int(m_h.Height));
        switch (m_h.Compression) {
            case TDibCompression::Rle4:
            case TDibCompression::Rle8:
            case TDibCompression::Rle24:
                DecodeRle(picture);
                break;
            default:
                if (m_h.Indexed())
                    DecodeIndexed(picture);
                else if (m_h.BitCount == 24)
                    DecodeRgb24(picture);
                else
                    DecodeBitFields(picture);
                break;
        }
        out = std::move(picture);
        return true;
    }

private:
    bool IsRle() const {
        return m_h.Compression == TDibCompression::Rle4 ||
               m_h.Compression == TDibCompression::Rle8 ||
               m_h.Compression == TDibCompression::Rle24;
    }

    // Uncompressed rows must all be there (the last one may lack its padding); a run-length
    // stream may end early, but not be far too short for the picture it declares.
    bool CheckDataSize(QString& error) const {
        const std::int64_t pixels = m_h.Width * m_h.Height;
        if (IsRle()) {
            // A run-length stream that declares more than kMaxRlePixelsPerByte pixels per stored
            // byte is refused.
            if (!IsDecompressionBomb(pixels, m_parts.Pixels.Size, kMaxRlePixelsPerByte))
                return true;
            error = QStringLiteral("picture of %1 x %2 declared by %3 bytes of BMP data")
                        .arg(m_h.Width)
                        .arg(m_h.Height)
                        .arg(qulonglong(m_parts.Pixels.Size));
            return false;
        }
        // lastRow is the bytes the last row's pixels need without padding, for example width 10 at
        // 4 bits gives (40+7)/8 = 5; each earlier row needs a full Stride.
        const std::uint64_t lastRow = (std::uint64_t(m_h.Width) * m_h.BitCount + 7) / 8;
        if (m_parts.Pixels.Size >= m_h.Stride() * std::uint64_t(m_h.Height - 1) + lastRow)
            return true;
        error = QStringLiteral("the BMP pixel data is cut off");
        return false;
    }

    // Stored row r (the file's order) is this row of the upright picture.
    int TargetRow(std::int64_t r) const { return int(m_h.TopDown ? r : m_h.Height - 1 - r); }
    const std::uint8_t* StoredRow(std::int64_t r) const {
        return m_parts.Pixels.Data + std::uint64_t(r) * m_h.Stride();
    }

    void DecodeIndexed(TBitmap32& picture) const {
        const int bits = m_h.BitCount;
        const unsigned mask = (1u << bits) - 1;
        // For 4 bits, perByte is 2: x = 2 uses shift 4, the high nibble of byte 1, and x = 3 uses
        // shift 0, its low nibble, so the leftmost pixel sits in the high bits.
        const int perByte = 8 / bits;
        for (std::int64_t r = 0; r < m_h.Height; ++r) {
            const std::uint8_t* src = StoredRow(r);
            TColor32* dst = picture.ScanLine(TargetRow(r));
            if (bits == 8) {
                // An 8-bit index is a whole byte, and the palette has 256 entries, so any value is
                // in range.
                for (std::int64_t x = 0; x < m_h.Width; ++x) dst[x] = m_palette[src[x]];
                continue;
            }
            for (std::int64_t x = 0; x < m_h.Width; ++x) {
                const int shift = 8 - bits * (1 + int(x % perByte));
                dst[x] = m_palette[(src[x / perByte] >> shift) & mask];
            }
        }
    }

    void DecodeRgb24(TBitmap32& picture) const {
        for (std::int64_t r = 0; r < m_h.Height; ++r) {
            const std::uint8_t* src = StoredRow(r);
            TColor32* dst = picture.ScanLine(TargetRow(r));
            for (std::int64_t x = 0; x < m_h.Width; ++x, src += 3)
                dst[x] = Color32(src[2], src[1], src[0]);
        }
    }

    // In this layout the stored word already matches the output layout, so it is copied without
    // channel tables.
    bool IsPlainArgb() const {
        const TDibMasks& m = m_h.Masks;
        return m_h.BitCount == 32 && m.Red == 0x00FF0000 && m.Green == 0x0000FF00 &&
               m.Blue == 0x000000FF && (m.Alpha == 0 || m.Alpha == 0xFF000000);
    }

    void DecodeBitFields(TBitmap32& picture) const {
        const TChannel red(m_h.Masks.Red), green(m_h.Masks.Green), blue(m_h.Masks.Blue),
            alpha(m_h.Masks.Alpha);
        const bool plain = IsPlainArgb();
        // opaque is OR'd in only without an alpha mask; with mask 0xFF000000 the plain copy keeps
        // the stored alpha.
        const std::uint32_t opaque = alpha.Present() ? 0 : 0xFF000000u;
        std::uint32_t anyAlpha = 0;
        for (std::int64_t r = 0; r < m_h.Height; ++r) {
            const std::uint8_t* src = StoredRow(r);
            TColor32* dst = picture.ScanLine(TargetRow(r));
            for (std::int64_t x = 0; x < m_h.Width; ++x) {
                if (plain) {
                    dst[x] = Le32(src + 4 * x) | opaque;
                } else {
                    const std::uint32_t v =
                        m_h.BitCount == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
                    dst[x] = Color32(red.Get(v), green.Get(v), blue.Get(v),
                                     alpha.Present() ? alpha.Get(v) : 255);
                }
                // The OR of all pixels has a zero top byte only if every alpha read was 0.
                anyAlpha |= dst[x];
            }
        }
        // AlphaMayBeUnset comes from an alpha mask found in the spare header bits; if every alpha
        // is then 0 the bits are taken as unused and the picture is made opaque instead of
        // invisible.
        if (m_h.AlphaMayBeUnset && (anyAlpha >> 24) == 0) MakeOpaque(picture);
    }

    static void MakeOpaque(TBitmap32& picture) {
        TColor32* p = picture.Bits();
        const std::size_t n = std::size_t(picture.Width()) * std::size_t(picture.Height());
        for (std::size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
    }

    // Run-length codes: pairs of count and colour, and escapes for end of row, end of picture,
    // a jump ahead, and a stretch of literal pixels padded to an even byte count. A stream that
    // ends early leaves the rest of the picture black; runs past the row end are clipped.
    void DecodeRle(TBitmap32& picture) const {
        // Pixels the stream skips or never reaches keep this black.
        picture.Clear(clBlack32);
        TByteCursor in(m_parts.Pixels);
        std::int64_t x = 0, row = 0;
        auto put = [&](TColor32 c) {
            // Pixels past the row end or the last row are dropped but still advance x, which clips
            // runs.
            if (x < m_h.Width && row < m_h.Height) picture.ScanLine(TargetRow(row))[x] = c;
            ++x;
        };
        while (row < m_h.Height) {
            std::uint8_t count = 0, code = 0;
            if (!in.U8(count)) return;
            if (count > 0) {
                if (!PutRun(in, count, put)) return;
                continue;
            }
            // Code 1 ends the picture; returning keeps whatever was already decoded.
            if (!in.U8(code) || code == 1) return;
            if (code == 0) {
                x = 0;
                ++row;
            } else if (code == 2) {
                std::uint8_t dx = 0, dy = 0;
                if (!in.U8(dx) || !in.U8(dy)) return;
                // A jump moves dx pixels right and dy rows on in stored order, without writing
                // anything.
                x += dx;
                row += dy;
            } else if (!PutLiteral(in, code, put)) {
                return;
            }
        }
    }

    template <typename TPut>
    bool PutRun(TByteCursor& in, int count, TPut& put) const {
        // A 24-bit run repeats one stored blue, green, red triple.
        if (m_h.Compression == TDibCompression::Rle24) {
            const std::uint8_t* p = in.Take(3);
            if (!p) return false;
            for (int k = 0; k < count; ++k) put(Color32(p[2], p[1], p[0]));
            return true;
        }
        std::uint8_t value = 0;
        if (!in.U8(value)) return false;
        if (m_h.Compression == TDibCompression::Rle8) {
            for (int k = 0; k < count; ++k) put(m_palette[value]);
            return true;
        }
        // A 4-bit run alternates the high and low nibble: count 5 with value 0x12 gives 1, 2, 1,
        // 2, 1.
        for (int k = 0; k < count; ++k) put(m_palette[k % 2 ? value & 15 : value >> 4]);
        return true;
    }

    template <typename TPut>
    bool PutLiteral(TByteCursor& in, int count, TPut& put) const {
        std::size_t bytes = std::size_t(count);
        // Five 4-bit pixels take 3 bytes, so one pad byte follows; 24-bit literals take 3 bytes a
        // pixel.
        if (m_h.Compression == TDibCompression::Rle4) bytes = (std::size_t(count) + 1) / 2;
        if (m_h.Compression == TDibCompression::Rle24) bytes = 3 * std::size_t(count);
        const std::uint8_t* p = in.Take(bytes);
        if (!p) return false;
        for (int k = 0; k < count; ++k) {
            switch (m_h.Compression) {
                case TDibCompression::Rle24:
                    put(Color32(p[3 * k + 2], p[3 * k + 1], p[3 * k]));
                    break;
                case TDibCompression::Rle4:
                    put(m_palette[k % 2 ? p[k / 2] & 15 : p[k / 2] >> 4]);
                    break;
                default:
                    put(m_palette[p[k]]);
                    break;
            }
        }
        // Literal stretches end on an even byte; a missing pad byte at the very end is fine.
        if (bytes % 2) in.Skip(1);
        return true;
    }

    const TDibHeader& m_h;
    TDibParts m_parts;
    TPalette m_palette;
};

}  // namespace

// Each call builds its own decoder, so calls share no state.
bool DecodeDib(const TDibHeader& h, const TDibParts& parts, const TDecodeOptions& options,
               TBitmap32& out, QString& error) {
    return TDibDecoder(h, parts).Decode(options, out, error);
}
