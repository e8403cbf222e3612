/*
 * Reads TGA pictures. ParseHeader turns the 18 header bytes into a TTgaHeader and refuses any
 * combination the decoder cannot draw. Accepts and ReadSize need nothing more than that parse.
 * Read parses the header again and hands it to a TTgaDecoder, which checks the picture size, skips
 * the ID field, reads the colour map and checks that enough data follows. It then decodes raw or
 * run-length pixels, placing each one upright through Put. The decoder keeps the header by
 * reference, so the header must live until Decode returns.
 */
#include "TTgaReader.h"

#include <array>
#include <vector>

#include "TFormatBytes.h"

namespace {

// The header has a fixed size of 18 bytes; the ID field, then the colour map, then the pixels
// follow it in that order.
constexpr std::size_t kHeaderSize = 18;
// The widest run-length packet: one header byte and one pixel give 128 pixels.
constexpr std::uint64_t kMaxRunPixelsPerByte = 128;

// Each run-length type is its plain type plus 8, which BaseType relies on.
enum TTgaType : std::uint8_t {
    tgaColorMapped = 1,
    tgaTrueColor = 2,
    tgaGrey = 3,
    tgaRleColorMapped = 9,
    tgaRleTrueColor = 10,
    tgaRleGrey = 11,
};

struct TTgaHeader {
    std::uint8_t IdLength = 0;
    std::uint8_t ColorMapType = 0;
    std::uint8_t ImageType = 0;
    std::uint16_t MapFirst = 0;
    std::uint16_t MapLength = 0;
    std::uint8_t MapEntryBits = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t PixelBits = 0;
    std::uint8_t Descriptor = 0;

    // ParseHeader only lets 1–3 and 9–11 through, so this test splits them cleanly, e.g. 10 is
    // run-length with BaseType 2.
    bool Rle() const { return ImageType >= 9; }
    int BaseType() const { return Rle() ? ImageType - 8 : ImageType; }
    // This is only tested for being non-zero; the count itself is never used.
    int AlphaBits() const { return Descriptor & 0x0F; }
    bool RightToLeft() const { return Descriptor & 0x10; }
    bool TopToBottom() const { return Descriptor & 0x20; }
    // Rounds up, so 15 bits take 2 bytes and 24 bits take 3.
    int PixelBytes() const { return (PixelBits + 7) / 8; }
};

bool IsTgaExtension(const QString& ext) {
    static const char* const kExtensions[] = {".tga", ".targa", ".vda", ".icb", ".vst", ".pix"};
    for (const char* e : kExtensions)
        if (ext == QLatin1String(e)) return true;
    return false;
}

// The error is set first so that each early return carries it; only success clears it. Bytes 8 to
// 11 of the header are not read.
bool ParseHeader(TByteView file, TTgaHeader& h, QString& error) {
    error = QStringLiteral("not a TGA file");
    if (file.Size < kHeaderSize) return false;
    const std::uint8_t* p = file.Data;
    h.IdLength = p[0];
    h.ColorMapType = p[1];
    h.ImageType = p[2];
    h.MapFirst = Le16(p + 3);
    h.MapLength = Le16(p + 5);
    h.MapEntryBits = p[7];
    h.Width = Le16(p + 12);
    h.Height = Le16(p + 14);
    h.PixelBits = p[16];
    h.Descriptor = p[17];

    if (h.ColorMapType > 1) return false;
    const int type = h.BaseType();
    if (type < tgaColorMapped || type > tgaGrey || (h.ImageType & 0x04)) return false;
    // When a map is present its entry size must be one TrueColor reads, even for pictures that
    // skip the map.
    if (h.ColorMapType == 1 && h.MapEntryBits != 15 && h.MapEntryBits != 16 &&
        h.MapEntryBits != 24 && h.MapEntryBits != 32)
        return false;
    switch (type) {
        case tgaColorMapped:
            // Colour-mapped pictures need a map and 8- or 16-bit indices.
            if (h.ColorMapType != 1 || (h.PixelBits != 8 && h.PixelBits != 16)) return false;
            break;
        case tgaTrueColor:
            if (h.PixelBits != 15 && h.PixelBits != 16 && h.PixelBits != 24 && h.PixelBits != 32)
                return false;
            break;
        // Grey pictures are 8 bits, or 16 bits whose second byte Pixel reads as alpha.
        default:
            if (h.PixelBits != 8 && h.PixelBits != 16) return false;
            break;
    }
    error.clear();
    return true;
}

// Reads 5-5-5 channels with the top bit as 1-bit alpha. expand copies the top bits into the low
// ones, so 31 gives 255 and 16 gives 132. Without withAlpha the pixel is opaque.
TColor32 From16(std::uint16_t v, bool withAlpha) {
    const auto expand = [](unsigned c) { return std::uint8_t((c << 3) | (c >> 2)); };
    const std::uint8_t a = withAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
    return Color32(expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31), a);
}

// One stored pixel (or colour-map entry) of `bits` bits, little-endian BGR(A).
TColor32 TrueColor(const std::uint8_t* p, int bits, bool withAlpha) {
    // 15-bit pixels ignore their top bit. 16-bit pixels use it only with withAlpha, and 32-bit
    // pixels take their fourth byte as alpha only then.
    switch (bits) {
        case 15:
            return From16(Le16(p), false);
        case 16:
            return From16(Le16(p), withAlpha);
        case 24:
            return Color32(p[2], p[1], p[0]);
        default:
            return Color32(p[2], p[1], p[0], withAlpha ? p[3] : 255);
    }
}

class TTgaDecoder {
public:
    TTgaDecoder(const TTgaHeader& h, TByteView file) : m_h(h), m_file(file) {}

    bool Decode(const TDecodeOptions& options, TBitmap32& out, QString& error) {
        if (!CheckPictureSize(m_h.Width, m_h.Height, options.MaxPixels, error)) return false;
        TByteCursor cursor(m_file);
        // A failure to seek past the header, to skip the ID field or to take the whole colour map
        // all count as truncation.
        if (!cursor.Seek(kHeaderSize) || !cursor.Skip(m_h.IdLength) || !ReadColorMap(cursor)) {
            error = QStringLiteral("the TGA file is truncated");
            return false;
        }
        const std::uint64_t pixels = std::uint64_t(m_h.Width) * m_h.Height;
        const std::size_t bytesPerPixel = std::size_t(m_h.PixelBytes());
        // Run-length data is bounded by the remaining bytes times 128, the best ratio a packet
        // reaches. Raw data must be present in full, e.g. 30000 bytes for 100 x 100 at 24 bits. A
        // message already set by the checks is kept.
        if (m_h.Rle() ? !CheckExpansion(pixels, cursor.Remaining(), kMaxRunPixelsPerByte, error)
                      : !cursor.Has(pixels * bytesPerPixel)) {
            if (error.isEmpty()) error = QStringLiteral("the TGA file is truncated");
            return false;
        }

        // Decoding goes into a local bitmap, so out stays untouched on failure.
        TBitmap32 picture(m_h.Width, m_h.Height);
        if (!(m_h.Rle() ? DecodeRle(cursor, picture) : DecodeRaw(cursor, picture))) {
            error = QStringLiteral("the TGA pixel data is truncated");
            return false;
        }
        out = std::move(picture);
        return true;
    }

private:
    bool ReadColorMap(TByteCursor& cursor) {
        // A present map is always consumed, even an unused one, so that the cursor lands on the
        // pixel data. For example, 256 entries of 24 bits take 768 bytes.
        if (m_h.ColorMapType != 1) return true;
        const std::size_t entryBytes = std::size_t((m_h.MapEntryBits + 7) / 8);
        const std::uint8_t* map = cursor.Take(entryBytes * m_h.MapLength);
        if (!map) return false;
        // A colour map only matters for colour-mapped pictures; others skip it.
        if (m_h.BaseType() != tgaColorMapped) return true;
        // Entries carry alpha when they are 32 bits or the descriptor declares alpha bits.
        m_map.resize(m_h.MapLength);
        for (std::size_t i = 0; i < m_map.size(); ++i)
            m_map[i] = TrueColor(map + i * entryBytes, m_h.MapEntryBits,
                                 m_h.MapEntryBits == 32 || m_h.AlphaBits() > 0);
        return true;
    }

    TColor32 Pixel(const std::uint8_t* p) const {
        const bool withAlpha = m_h.AlphaBits() > 0;
        switch (m_h.BaseType()) {
            case tgaColorMapped: {
                // MapFirst is the index of the first stored entry: with MapFirst 16, index 20
                // reads m_map[4] and index 10 gives black.
                const unsigned index = m_h.PixelBits == 8 ? p[0] : Le16(p);
                // An index outside the map draws opaque black, as other readers do.
                if (index < m_h.MapFirst || index - m_h.MapFirst >= m_map.size()) return clBlack32;
                return m_map[index - m_h.MapFirst];
            }
            case tgaTrueColor:
                return TrueColor(p, m_h.PixelBits, withAlpha);
            default:
                // Grey 16-bit pixels take their second byte as alpha whatever the descriptor says.
                return Color32(p[0], p[0], p[0], m_h.PixelBits == 16 ? p[1] : 255);
        }
    }

    // Stored pixel i goes to its upright place: rows bottom-up unless the origin is at the top.
    void Put(TBitmap32& picture, std::size_t i, TColor32 c) const {
        const int w = m_h.Width;
        const int row = int(i / std::size_t(w));
        const int col = int(i % std::size_t(w));
        // For example, width 4 and height 3 put i = 5 at row 1, column 1. Bottom-up, that gives y
        // = 1; right-to-left, it gives x = 2.
        const int y = m_h.TopToBottom() ? row : m_h.Height - 1 - row;
        const int x = m_h.RightToLeft() ? w - 1 - col : col;
        picture.ScanLine(y)[x] = c;
    }

    bool DecodeRaw(TByteCursor& cursor, TBitmap32& picture) const {
        const std::size_t count = std::size_t(m_h.Width) * m_h.Height;
        const std::size_t bytes = std::size_t(m_h.PixelBytes());
        // Decode has already checked that these bytes exist, but the null test is kept as well.
        const std::uint8_t* data = cursor.Take(count * bytes);
        if (!data) return false;
        for (std::size_t i = 0; i < count; ++i) Put(picture, i, Pixel(data + i * bytes));
        return true;
    }

    // Packets may run across rows (older writers do that); the stream is one run of pixels.
    bool DecodeRle(TByteCursor& cursor, TBitmap32& picture) const {
        const std::size_t count = std::size_t(m_h.Width) * m_h.Height;
        const std::size_t bytes = std::size_t(m_h.PixelBytes());
        std::size_t i = 0;
        while (i < count) {
            std::uint8_t packet = 0;
            if (!cursor.U8(packet)) return false;
            // The count is clamped to the pixels left, so a last packet never writes past the
            // picture: header 0x85 means 6 pixels.
            const std::size_t n = std::min<std::size_t>((packet & 0x7F) + 1, count - i);
            // A run packet stores one pixel and repeats it.
            if (packet & 0x80) {
                const std::uint8_t* p = cursor.Take(bytes);
                if (!p) return false;
                const TColor32 c = Pixel(p);
                for (std::size_t k = 0; k < n; ++k) Put(picture, i++, c);
            } else {
                // A literal packet consumes its full declared length even when n was clamped, so
                // the cursor stays in step; only n pixels are drawn.
                const std::uint8_t* p = cursor.Take(((packet & 0x7F) + 1) * bytes);
                if (!p) return false;
                for (std::size_t k = 0; k < n; ++k) Put(picture, i++, Pixel(p + k * bytes));
            }
        }
        return true;
    }

    const TTgaHeader& m_h;
    TByteView m_file;
    // Filled only for colour-mapped pictures and indexed from MapFirst.
    std::vector<TColor32> m_map;
};

}  // namespace

// TGA has no signature, so both the extension and a header that parses are required.
bool TTgaReader::Accepts(const QString& lowerExt, TByteView head) const {
    TTgaHeader h;
    QString error;
    return IsTgaExtension(lowerExt) && ParseHeader(head, h, error);
}

bool TTgaReader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    TTgaHeader h;
    if (!ParseHeader(file, h, error)) return false;
    // ParseHeader accepts zero sides; the size query refuses them here.
    if (h.Width == 0 || h.Height == 0) {
        error = QStringLiteral("invalid picture size (%1 x %2)").arg(h.Width).arg(h.Height);
        return false;
    }
    size = QSize(h.Width, h.Height);
    return true;
}

bool TTgaReader::Read(TByteView file, const QString&, const TDecodeOptions& options, TBitmap32& out,
                      TPictureMetadata&, QString& error) {
    TTgaHeader h;
    if (!ParseHeader(file, h, error)) return false;
    return TTgaDecoder(h, file).Decode(options, out, error);
}
