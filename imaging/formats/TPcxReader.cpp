/*
 * Decodes ZSoft PCX pictures, and the first page of DCX multipage files, into 32-bit bitmaps.
 * ParseHeader checks the 128-byte header and the plane layout. Unpack run-length decodes all plane
 * rows as one stream. The palette comes from the header's 16 entries or, for 8-bit pictures, from
 * the 768 bytes at the file's end. ConvertRow then turns each row's planes into pixels. The DCX
 * reader finds the first page's byte range from the offset table and hands that range to the same
 * PCX decoder.
 */
#include "TPcxReader.h"

#include <array>
#include <vector>

#include "TFormatBytes.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint8_t kManufacturer = 0x0A;
constexpr std::uint8_t kVgaPaletteMarker = 0x0C;
constexpr std::size_t kVgaPaletteSize = 768;
// Two bytes of run-length data give at most 63 bytes.
constexpr std::uint64_t kMaxRleRatio = 32;
constexpr std::uint32_t kDcxMagic = 0x3ADE68B1;

struct TPcxHeader {
    std::uint8_t Version = 0;
    std::uint8_t Encoding = 0;
    std::uint8_t Bits = 0;
    int Width = 0;
    int Height = 0;
    std::uint8_t Planes = 0;
    std::uint16_t BytesPerLine = 0;
    const std::uint8_t* Palette16 = nullptr;  // 16 RGB entries in the header

    // Bytes of one scanline across all planes. Each plane row is BytesPerLine long, so plane k of
    // a row starts at k * BytesPerLine.
    std::size_t RowBytes() const { return std::size_t(Planes) * BytesPerLine; }
};

// Accepted layouts: 8 bits with 1 (palette), 3 (RGB) or 4 (RGBA) planes; 1 bit with 1 to 4 planes;
// 2 or 4 bits only as a single plane.
bool SupportedLayout(int bits, int planes) {
    if (bits == 8) return planes == 1 || planes == 3 || planes == 4;
    if (bits == 1) return planes >= 1 && planes <= 4;
    return (bits == 2 || bits == 4) && planes == 1;
}

bool ParseHeader(TByteView file, TPcxHeader& h, QString& error) {
    error = QStringLiteral("not a PCX file");
    if (file.Size < kHeaderSize) return false;
    const std::uint8_t* p = file.Data;
    // Version 1 and versions above 5 are refused, as is any encoding other than 0 (raw) or 1
    // (run-length).
    if (p[0] != kManufacturer || p[1] > 5 || p[1] == 1 || p[2] > 1) return false;
    h.Version = p[1];
    h.Encoding = p[2];
    h.Bits = p[3];
    const int xMin = Le16(p + 4), yMin = Le16(p + 6), xMax = Le16(p + 8), yMax = Le16(p + 10);
    // The window bounds are inclusive: xMin 0 and xMax 639 give a width of 640. Reversed bounds
    // give a width of zero or less, which is rejected below.
    h.Width = xMax - xMin + 1;
    h.Height = yMax - yMin + 1;
    h.Palette16 = p + 16;
    h.Planes = p[65];
    h.BytesPerLine = Le16(p + 66);
    if (!SupportedLayout(h.Bits, h.Planes)) {
        error = QStringLiteral("unsupported PCX layout (%1 planes of %2 bits)")
                    .arg(h.Planes)
                    .arg(h.Bits);
        return false;
    }
    if (h.Width <= 0 || h.Height <= 0) {
        error = QStringLiteral("invalid picture size (%1 x %2)").arg(h.Width).arg(h.Height);
        return false;
    }
    // Each plane row must hold Width * Bits bits. For 100 pixels at 1 bit, BytesPerLine 12 fails
    // (96 < 100) and 13 passes.
    if (std::size_t(h.BytesPerLine) * 8 < std::size_t(h.Width) * h.Bits) {
        error = QStringLiteral("invalid PCX line length");
        return false;
    }
    error.clear();
    return true;
}

// The whole picture's plane rows, run-length decoded as one stream: runs may cross rows.
bool Unpack(const TPcxHeader& h, TByteView data, std::vector<std::uint8_t>& rows, QString& error) {
    const std::uint64_t total = std::uint64_t(h.RowBytes()) * std::uint64_t(h.Height);
    if (h.Encoding == 0) {
        if (data.Size < total) {
            error = QStringLiteral("the PCX pixel data is truncated");
            return false;
        }
        rows.assign(data.Data, data.Data + total);
        return true;
    }
    // CheckExpansion weighs total against the data size and kMaxRleRatio before a buffer of total
    // bytes is allocated.
    if (!CheckExpansion(total, data.Size, kMaxRleRatio, error)) return false;
    rows.resize(std::size_t(total));
    std::size_t out = 0;
    std::size_t in = 0;
    while (out < rows.size() && in < data.Size) {
        std::uint8_t b = data.Data[in++];
        std::size_t count = 1;
        // A byte with both top bits set is a count of 0..63 for the byte that follows; any other
        // byte is one literal byte. A count of 0 writes nothing.
        if ((b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            if (in >= data.Size) break;
            b = data.Data[in++];
        }
        // Runs are clipped at the buffer's end, so a run crossing it cannot write past it.
        count = std::min(count, rows.size() - out);
        std::fill_n(rows.begin() + std::ptrdiff_t(out), count, b);
        out += count;
    }
    // Some writers leave out the end of the last row; anything shorter is a cut file.
    if (out + h.RowBytes() < rows.size()) {
        error = QStringLiteral("the PCX pixel data is truncated");
        return false;
    }
    return true;
}

using TPalette = std::array<TColor32, 256>;

TPalette HeaderPalette(const TPcxHeader& h) {
    TPalette palette{};
    // Entries past 16 stay black. No layout that uses this palette makes an index above 15.
    palette.fill(clBlack32);
    for (int i = 0; i < 16; ++i)
        palette[i] = Color32(h.Palette16[3 * i], h.Palette16[3 * i + 1], h.Palette16[3 * i + 2]);
    return palette;
}

// 8-bit single-plane pictures carry their palette after the pixels; without it they are grey.
TPalette EndPalette(TByteView file) {
    TPalette palette{};
    // `at` is read only when the size test in the same condition has already passed, so the file
    // is long enough for the marker and palette.
    const std::size_t at = file.Size - kVgaPaletteSize - 1;
    if (file.Size > kHeaderSize + kVgaPaletteSize && file.Data[at] == kVgaPaletteMarker) {
        const std::uint8_t* p = file.Data + at + 1;
        for (int i = 0; i < 256; ++i) palette[i] = Color32(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    } else {
        for (int i = 0; i < 256; ++i) palette[i] = Color32(i, i, i);
    }
    return palette;
}

void ConvertRow(const TPcxHeader& h, const std::uint8_t* row, const TPalette& palette,
                TColor32* dst) {
    const std::size_t bpl = h.BytesPerLine;
    // Planar colour: each row holds the red, green, blue and, if present, alpha planes, each bpl
    // bytes long. Three planes get opaque alpha.
    if (h.Bits == 8 && h.Planes >= 3) {
        for (int x = 0; x < h.Width; ++x)
            dst[x] = Color32(row[x], row[bpl + x], row[2 * bpl + x],
                             h.Planes == 4 ? row[3 * bpl + x] : 255);
        return;
    }
    if (h.Bits == 8) {
        for (int x = 0; x < h.Width; ++x) dst[x] = palette[row[x]];
        return;
    }
    if (h.Planes == 1) {
        // Packed 1, 2 or 4 bits per pixel, most significant first. A one-bit picture is
        // black and white whatever its header palette says, as most readers show it.
        const int bits = h.Bits;
        const int perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1;
        for (int x = 0; x < h.Width; ++x) {
            // For 2 bits, x = 5 is the second pixel of byte 1: the shift is 8 - 2 * 2 = 4, so bits
            // 5..4 hold it.
            const unsigned shift = unsigned(8 - bits * (x % perByte + 1));
            const unsigned index = (row[x / perByte] >> shift) & mask;
            dst[x] = bits == 1 ? (index ? clWhite32 : clBlack32) : palette[index];
        }
        return;
    }
    // Several one-bit planes: plane k gives bit k of the palette index.
    for (int x = 0; x < h.Width; ++x) {
        unsigned index = 0;
        for (int k = 0; k < h.Planes; ++k)
            index |= unsigned((row[std::size_t(k) * bpl + std::size_t(x / 8)] >> (7 - x % 8)) & 1)
                     << k;
        dst[x] = palette[index];
    }
}

bool DecodePcx(TByteView file, const TDecodeOptions& options, TBitmap32& out, QString& error) {
    TPcxHeader h;
    if (!ParseHeader(file, h, error)) return false;
    if (!CheckPictureSize(h.Width, h.Height, options.MaxPixels, error)) return false;
    std::vector<std::uint8_t> rows;
    // Unpack stops once every row is filled, so bytes after the rows, such as an end palette, are
    // not read as pixels.
    if (!Unpack(h, SubView(file, kHeaderSize, file.Size), rows, error)) return false;

    // Every 8-bit layout takes the end palette, but ConvertRow reads it only for single-plane
    // pictures.
    const TPalette palette = h.Bits == 8 ? EndPalette(file) : HeaderPalette(h);
    TBitmap32 picture(h.Width, h.Height);
    for (int y = 0; y < h.Height; ++y)
        ConvertRow(h, rows.data() + std::size_t(y) * h.RowBytes(), palette, picture.ScanLine(y));
    out = std::move(picture);
    return true;
}

bool IsDcx(TByteView head) {
    return head.Size >= 8 && Le32(head.Data) == kDcxMagic;
}

// The first page's bytes: from its offset to the next page's offset or the end of the file.
bool FirstPage(TByteView file, TByteView& page, QString& error) {
    error = QStringLiteral("not a DCX file");
    if (!IsDcx(file)) return false;
    // Bytes 4..7 hold the first page's offset and bytes 8..11 the second page's. The second offset
    // bounds the first page only when it lies after the first and before the file's end.
    const std::uint32_t first = Le32(file.Data + 4);
    // The end is clamped to 32 bits because page offsets are 32-bit.
    std::uint32_t end = std::uint32_t(std::min<std::size_t>(file.Size, 0xFFFFFFFFu));
    if (file.Size >= 12) {
        const std::uint32_t next = Le32(file.Data + 8);
        if (next > first && next < end) end = next;
    }
    // An offset inside the 8 bytes of signature and first entry, or at or past the end, means
    // there is no page.
    if (first < 8 || first >= end) {
        error = QStringLiteral("the DCX file has no page");
        return false;
    }
    page = SubView(file, first, end - first);
    error.clear();
    return true;
}

}  // namespace

bool TPcxReader::Accepts(const QString& lowerExt, TByteView head) const {
    // The one-byte signature is weak: the extension must agree as well.
    if (lowerExt != QLatin1String(".pcx") && lowerExt != QLatin1String(".pcc")) return false;
    return head.Size >= 4 && head.Data[0] == kManufacturer && head.Data[1] <= 5 &&
           head.Data[2] <= 1;
}

bool TPcxReader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    TPcxHeader h;
    if (!ParseHeader(file, h, error)) return false;
    size = QSize(h.Width, h.Height);
    return true;
}

bool TPcxReader::Read(TByteView file, const QString&, const TDecodeOptions& options, TBitmap32& out,
                      TPictureMetadata&, QString& error) {
    return DecodePcx(file, options, out, error);
}

bool TDcxReader::Accepts(const QString&, TByteView head) const {
    return IsDcx(head);
}

bool TDcxReader::ReadSize(TByteView file, const QString& lowerExt, QSize& size, QString& error) {
    TByteView page;
    // The first page's own header is parsed, so the size reported is that page's.
    return FirstPage(file, page, error) && TPcxReader().ReadSize(page, lowerExt, size, error);
}

bool TDcxReader::Read(TByteView file, const QString&, const TDecodeOptions& options, TBitmap32& out,
                      TPictureMetadata&, QString& error) {
    TByteView page;
    return FirstPage(file, page, error) && DecodePcx(page, options, out, error);
}
