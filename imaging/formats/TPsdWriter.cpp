/*
 * Encodes a 32-bit bitmap as an 8-bit RGB PSD with alpha, building the whole file in a big-endian
 * byte buffer before copying it into the output. Encode writes the header, then an image resources
 * block (resolution and each non-empty metadata block), then a one-layer section whose channels
 * come from EncodePlanes in alpha-first order, and last the merged picture matted onto white. Each
 * section is built in its own buffer first so that its byte length can be written in front of it.
 * Layer channels and merged picture are both run-length coded with PackBitsRow, one packed row per
 * channel row.
 */
#include "TPsdWriter.h"

#include <array>
#include <vector>

#include "TMetadataIO.h"
#include "TPackBits.h"

namespace {

constexpr int kChannels = 4;
constexpr std::uint16_t kResolutionInfo = 1005;
constexpr std::uint16_t kIccProfile = 1039;
constexpr std::uint16_t kExifData = 1058;
constexpr std::uint16_t kXmpData = 1060;
constexpr std::uint16_t kIptcData = 1028;

// Appends values most significant byte first, as PSD stores them: U32(0x00010002) adds 00 01 00
// 02.
class TBigEndianBuffer {
public:
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void U16(std::uint16_t v) {
        U8(std::uint8_t(v >> 8));
        U8(std::uint8_t(v));
    }
    void U32(std::uint32_t v) {
        U16(std::uint16_t(v >> 16));
        U16(std::uint16_t(v));
    }
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    void Append(const TBigEndianBuffer& other) { Bytes(other.m_bytes.data(), other.Size()); }
    // Adds zero bytes until the size is a multiple of the argument, so a 7-byte buffer gets one
    // byte from PadTo(2); a zero multiple would divide by zero.
    void PadTo(std::size_t multiple) {
        while (m_bytes.size() % multiple) U8(0);
    }
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Data() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Channel c (0..2 colour, 3 alpha) of row y, blended onto white for the merged picture as the
// format expects when it carries transparency.
void ChannelRow(const TBitmap32& bitmap, int y, int c, bool mattedOnWhite,
                std::vector<std::uint8_t>& row) {
    const TColor32* src = bitmap.ScanLine(y);
    // Colour channels 0, 1 and 2 read bits 16, 8 and 0 of the pixel, alpha reads bits 24.
    const int shift = c == 3 ? 24 : 16 - 8 * c;
    for (int x = 0; x < bitmap.Width(); ++x) {
        unsigned v = (src[x] >> shift) & 0xFF;
        if (mattedOnWhite && c != 3) {
            const unsigned a = AlphaComponent(src[x]);
            // Blends onto white and rounds to nearest: v 200 with alpha 128 gives (25600 + 32385 +
            // 127) / 255 = 227; an opaque pixel keeps its value.
            v = (v * a + 255 * (255 - a) + 127) / 255;
        }
        row[std::size_t(x)] = std::uint8_t(v);
    }
}

// Run-length coded planes: the row lengths for every row of every channel, then the rows.
TBigEndianBuffer EncodePlanes(const TBitmap32& bitmap, const std::array<int, kChannels>& order,
                              bool mattedOnWhite, std::array<std::size_t, kChannels>* sizes) {
    std::vector<std::uint8_t> row(std::size_t(bitmap.Width()));
    // Row y of channel c lives at c * Height + y, so each channel's rows are contiguous.
    std::vector<std::vector<std::uint8_t>> packed(std::size_t(kChannels) * bitmap.Height());
    for (int c = 0; c < kChannels; ++c)
        for (int y = 0; y < bitmap.Height(); ++y) {
            ChannelRow(bitmap, y, order[std::size_t(c)], mattedOnWhite, row);
            PackBitsRow(row.data(), row.size(), packed[std::size_t(c) * bitmap.Height() + y]);
        }
    TBigEndianBuffer out;
    // Without sizes this is the merged picture layout: the row lengths of all channels first, then
    // all rows, under one compression code that the caller writes.
    if (!sizes) {
        for (const auto& r : packed) out.U16(std::uint16_t(r.size()));
        for (const auto& r : packed) out.Bytes(r.data(), r.size());
        return out;
    }
    // Layer channels: each channel on its own, with its compression code in front.
    for (int c = 0; c < kChannels; ++c) {
        const std::size_t start = out.Size();
        // Each layer channel carries its own compression code, 1 meaning run-length.
        out.U16(1);
        for (int y = 0; y < bitmap.Height(); ++y)
            out.U16(std::uint16_t(packed[std::size_t(c) * bitmap.Height() + y].size()));
        for (int y = 0; y < bitmap.Height(); ++y) {
            const auto& r = packed[std::size_t(c) * bitmap.Height() + y];
            out.Bytes(r.data(), r.size());
        }
        (*sizes)[std::size_t(c)] = out.Size() - start;
    }
    return out;
}

// A resource is the signature, its id, an empty name (length byte plus pad byte), a 32-bit data
// length, the data, then padding to an even size that the length does not count.
void Resource(TBigEndianBuffer& out, std::uint16_t id, const void* data, std::size_t size) {
    out.Bytes("8BIM", 4);
    out.U16(id);
    out.U16(0);  // empty name, padded
    out.U32(std::uint32_t(size));
    out.Bytes(data, size);
    out.PadTo(2);
}

TBigEndianBuffer Resources(int dpi, const TPictureMetadata* meta) {
    TBigEndianBuffer out;
    if (dpi > 0) {
        TBigEndianBuffer info;
        for (int axis = 0; axis < 2; ++axis) {
            // A dpi of 300 is written as 300 << 16, i.e. 0x012C0000.
            info.U32(std::uint32_t(dpi) << 16);  // fixed point 16.16
            info.U16(1);                         // pixels per inch
            info.U16(1);                         // shown in inches
        }
        Resource(out, kResolutionInfo, info.Data().data(), info.Size());
    }
    if (meta) {
        // Only non-empty blocks are written, in this order.
        const std::pair<std::uint16_t, const QByteArray*> blocks[] = {{kIccProfile, &meta->Icc},
                                                                      {kExifData, &meta->Exif},
                                                                      {kXmpData, &meta->Xmp},
                                                                      {kIptcData, &meta->Iptc}};
        for (const auto& [id, bytes] : blocks)
            if (!bytes->isEmpty())
                Resource(out, id, bytes->constData(), std::size_t(bytes->size()));
    }
    return out;
}

TBigEndianBuffer LayerSection(const TBitmap32& bitmap) {
    // Layer channel ids: -1 is the transparency.
    const std::array<int, kChannels> order = {3, 0, 1, 2};
    // ids pair with order by index: id -1 takes bitmap channel 3 (alpha), ids 0 to 2 take red,
    // green and blue.
    const std::int16_t ids[kChannels] = {-1, 0, 1, 2};
    std::array<std::size_t, kChannels> sizes{};
    const TBigEndianBuffer channelData = EncodePlanes(bitmap, order, false, &sizes);

    TBigEndianBuffer info;
    info.U16(std::uint16_t(-1));  // one layer; the merged picture's alpha is its transparency
    // Layer bounds: top, left, bottom, right.
    info.U32(0);
    info.U32(0);
    info.U32(std::uint32_t(bitmap.Height()));
    info.U32(std::uint32_t(bitmap.Width()));
    info.U16(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        info.U16(std::uint16_t(ids[c]));
        info.U32(std::uint32_t(sizes[std::size_t(c)]));
    }
    info.Bytes("8BIMnorm", 8);
    info.U8(255);  // opacity
    info.U8(0);    // clipping
    info.U8(0);    // flags: visible
    info.U8(0);
    static const char kName[] =
        "\x07"
        "Layer 1";  // Pascal string, 8 bytes with its length
    // Extra data length: the mask length field, the blending ranges length field and the 8 name
    // bytes.
    info.U32(4 + 4 + 8);
    info.U32(0);  // no layer mask
    info.U32(0);  // no blending ranges
    info.Bytes(kName, 8);
    info.Append(channelData);
    info.PadTo(2);

    TBigEndianBuffer section;
    // The length counts the padded layer info.
    section.U32(std::uint32_t(info.Size()));
    section.Append(info);
    section.U32(0);  // no global layer mask
    return section;
}

}  // namespace

bool TPsdWriter::Accepts(const QString& lowerExt) const {
    return lowerExt == QLatin1String(".psd");
}

bool TPsdWriter::Encode(const TBitmap32& bitmap, const QString&, int dpi,
                        const TPictureMetadata* meta, QByteArray& out, QString& error) {
    if (bitmap.Empty()) {
        error = QStringLiteral("the picture is empty");
        return false;
    }
    // Either side above kMaxSide is refused before any encoding.
    if (bitmap.Width() > kMaxSide || bitmap.Height() > kMaxSide) {
        error = QStringLiteral("the picture is too large for PSD");
        return false;
    }
    TBigEndianBuffer file;
    file.Bytes("8BPS", 4);
    // Version 1 is PSD, then six reserved zero bytes.
    file.U16(1);
    file.U32(0);  // reserved
    file.U16(0);
    file.U16(kChannels);
    file.U32(std::uint32_t(bitmap.Height()));
    file.U32(std::uint32_t(bitmap.Width()));
    // 8 bits per channel.
    file.U16(8);
    file.U16(3);  // RGB
    file.U32(0);  // no colour mode data

    // The pixels are upright: the written EXIF and XMP say so.
    const TPictureMetadata written =
        meta ? MetadataForWriting(*meta, QSize(bitmap.Width(), bitmap.Height()))
             : TPictureMetadata();
    // With no meta a default TPictureMetadata is passed, so only its blocks that are non-empty add
    // anything beside the resolution.
    const TBigEndianBuffer resources = Resources(dpi, &written);
    file.U32(std::uint32_t(resources.Size()));
    file.Append(resources);

    const TBigEndianBuffer layers = LayerSection(bitmap);
    file.U32(std::uint32_t(layers.Size()));
    file.Append(layers);

    file.U16(1);  // run-length
    // The merged picture uses red, green, blue, alpha order, matted on white, and shares the
    // single compression code written above.
    file.Append(EncodePlanes(bitmap, {0, 1, 2, 3}, true, nullptr));
    // The result is copied out of the buffer into the output array.
    out = QByteArray(reinterpret_cast<const char*>(file.Data().data()), qsizetype(file.Size()));
    return true;
}
