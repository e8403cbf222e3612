/*
 * Reads the merged picture of a PSD or PSB file from memory. ParseHeader checks the 26-byte
 * header. ParseLayout then walks the three length-prefixed sections that follow (colour mode data,
 * image resources, layer and mask info) to find where the image data starts, and picks up metadata
 * and the layer count on the way. TPsdRows hands out each channel's rows, raw or
 * PackBits-unpacked, and TPsdDecoder widens them to 16-bit samples and composes one row of 32-bit
 * pixels at a time according to the colour mode. Read runs these in that order and gives metadata
 * to the caller only when all of them succeed.
 */
#include "TPsdReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "TFormatBytes.h"

namespace {

// Signature 4, version 2, reserved 6, channels 2, height 4, width 4, depth 2, mode 2: the fields
// are read at offsets 12, 14, 18, 22 and 24.
constexpr std::size_t kHeaderSize = 26;
// PackBits: two bytes give at most 128.
constexpr std::uint64_t kMaxRleRatio = 64;

enum TPsdMode : std::uint16_t {
    psdBitmap = 0,
    psdGrey = 1,
    psdIndexed = 2,
    psdRgb = 3,
    psdCmyk = 4,
    psdDuotone = 8,
};

enum TPsdResource : std::uint16_t {
    resIptc = 1028,
    resIcc = 1039,
    resExif = 1058,
    resXmp = 1060,
};

struct TPsdHeader {
    bool Big = false;  // PSB: wider lengths
    std::uint16_t Channels = 0;
    std::uint32_t Height = 0;
    std::uint32_t Width = 0;
    std::uint16_t Depth = 0;
    std::uint16_t Mode = 0;
};

// Everything between the header and the pixels that the picture depends on.
struct TPsdLayout {
    TByteView ColorModeData;
    // The header's channel count, with the colour channels first, then the extra channels.
    int LayerCount = 0;  // negative: the first extra channel is the merged transparency
    std::size_t ImageDataPos = 0;
};

bool ParseHeader(TByteView file, TPsdHeader& h, QString& error) {
    // The text is set first, so each early return below reports the file as not a PSD; it is
    // cleared only on success.
    error = QStringLiteral("not a PSD file");
    if (file.Size < kHeaderSize || std::memcmp(file.Data, "8BPS", 4) != 0) return false;
    const std::uint16_t version = Be16(file.Data + 4);
    // Version 1 is PSD and version 2 is PSB; anything else is refused. Size, depth and mode are
    // not checked here but later, in Decode.
    if (version != 1 && version != 2) return false;
    h.Big = version == 2;
    h.Channels = Be16(file.Data + 12);
    h.Height = Be32(file.Data + 14);
    h.Width = Be32(file.Data + 18);
    h.Depth = Be16(file.Data + 22);
    h.Mode = Be16(file.Data + 24);
    if (h.Channels < 1 || h.Channels > 56) {
        error = QStringLiteral("invalid PSD channel count %1").arg(h.Channels);
        return false;
    }
    error.clear();
    return true;
}

// Zero marks a mode the decoder refuses. Duotone and bitmap are read from a single channel, like
// greyscale.
int ColorChannels(std::uint16_t mode) {
    switch (mode) {
        case psdRgb:
            return 3;
        case psdCmyk:
            return 4;
        case psdBitmap:
        case psdGrey:
        case psdIndexed:
        case psdDuotone:
            return 1;
        default:
            return 0;
    }
}

// Where `wide` is set, PSB uses 64-bit lengths; otherwise the length is 32 bits, widened.
bool ReadLength(TByteCursor& cursor, bool wide, std::uint64_t& length) {
    if (wide) return cursor.Be64(length);
    std::uint32_t n = 0;
    if (!cursor.Be32(n)) return false;
    length = n;
    return true;
}

// Each resource is a signature, an id, a Pascal name padded so that the length byte plus the name
// is even, a size, then data padded to even. Skip(nameLength | 1) covers this: a length of 0 skips
// the single pad byte, 3 skips 3, 4 skips 5. A malformed resource ends the scan but keeps what was
// already read, and a later resource with the same id replaces an earlier one.
void ReadResources(TByteView section, TPictureMetadata& meta) {
    TByteCursor c(section);
    // Each resource takes at least 12 bytes, so the loop ends with the section.
    while (c.Remaining() >= 12) {
        const std::uint8_t* signature = c.Take(4);
        std::uint16_t id = 0;
        std::uint8_t nameLength = 0;
        std::uint32_t size = 0;
        if (!signature || !c.Be16(id) || !c.U8(nameLength) || !c.Skip(nameLength | 1u) ||
            !c.Be32(size))
            return;
        const std::uint8_t* data = c.Take(size);
        if (!data) return;
        c.Skip(size & 1u);
        const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
        switch (id) {
            case resIptc:
                meta.Iptc = bytes;
                break;
            case resIcc:
                meta.Icc = bytes;
                break;
            case resExif:
                meta.Exif = bytes;
                break;
            case resXmp:
                meta.Xmp = bytes;
                break;
            default:
                break;
        }
    }
}

bool IsLayerBlock(const std::uint8_t* key) {
    return std::memcmp(key, "Lr16", 4) == 0 || std::memcmp(key, "Lr32", 4) == 0 ||
           std::memcmp(key, "Layr", 4) == 0;
}

// The layer count, from the layer info or, for 16 and 32 bits, from its tagged-block copy.
int LayerCount(TByteView section, const TPsdHeader& h) {
    TByteCursor c(section);
    std::uint64_t infoLength = 0;
    std::uint16_t count = 0;
    if (!ReadLength(c, h.Big, infoLength)) return 0;
    const std::size_t infoStart = c.Pos();
    if (infoLength >= 2 && c.Be16(count) && count != 0) return std::int16_t(count);
    std::uint32_t maskLength = 0;
    if (!c.Seek(infoStart) || !c.Skip(infoLength) || !c.Be32(maskLength) || !c.Skip(maskLength))
        return 0;
    // Tagged blocks: each takes at least 12 bytes.
    while (c.Remaining() >= 12) {
        const std::uint8_t* signature = c.Take(4);
        const std::uint8_t* key = c.Take(4);
        std::uint64_t length = 0;
        // In PSB only the layer blocks have 64-bit lengths; every other tagged block keeps a
        // 32-bit one.
        if (!ReadLength(c, h.Big && IsLayerBlock(key), length)) return 0;
        // An unknown signature means the cursor is not on a block boundary, so the scan stops
        // rather than reading on from there.
        if (std::memcmp(signature, "8BIM", 4) != 0 && std::memcmp(signature, "8B64", 4) != 0)
            return 0;
        if (IsLayerBlock(key)) {
            std::uint16_t n = 0;
            return length >= 2 && c.Be16(n) ? std::int16_t(n) : 0;
        }
        if (!c.Skip(length)) return 0;
    }
    return 0;
}

// The three sections must appear in this order, each with its length first, and the image data
// begins right after the last. A 64-bit PSB layer length is compared with the file size before it
// is narrowed to size_t. Resources are parsed only when `meta` is given.
bool ParseLayout(TByteView file, const TPsdHeader& h, TPsdLayout& layout, TPictureMetadata* meta,
                 QString& error) {
    TByteCursor c(file);
    // Callers run ParseHeader first, which guarantees at least kHeaderSize bytes, so this seek
    // lands inside the file.
    c.Seek(kHeaderSize);
    std::uint32_t colorLength = 0, resourceLength = 0;
    std::uint64_t layerLength = 0;
    const std::uint8_t* colorData = nullptr;
    const std::uint8_t* resources = nullptr;
    const std::uint8_t* layers = nullptr;
    if (!c.Be32(colorLength) || !(colorData = c.Take(colorLength)) || !c.Be32(resourceLength) ||
        !(resources = c.Take(resourceLength)) || !ReadLength(c, h.Big, layerLength) ||
        layerLength > file.Size || !(layers = c.Take(std::size_t(layerLength)))) {
        error = QStringLiteral("the PSD file is truncated");
        return false;
    }
    layout.ColorModeData = {colorData, colorLength};
    layout.LayerCount = LayerCount({layers, std::size_t(layerLength)}, h);
    layout.ImageDataPos = c.Pos();
    if (meta) ReadResources({resources, resourceLength}, *meta);
    return true;
}

// Reads one stored row of one channel, run-length decoded where needed.
class TPsdRows {
public:
    // Keeps a reference to the header, which must outlive this object.
    TPsdRows(TByteView file, const TPsdHeader& h, std::size_t rowBytes)
        : m_file(file), m_h(h), m_rowBytes(rowBytes) {}

    // The image data starts with a 2-byte compression code: 0 is raw, 1 is PackBits, and any other
    // code is refused. Raw rows are stored by channel, every row of channel 0 first. Only the used
    // channels must be present: for height 100, 4 used channels and width 200 at 8 bits, that is
    // 80000 bytes.
    bool Prepare(std::size_t pos, int channelsUsed, QString& error) {
        TByteCursor c(m_file);
        std::uint16_t compression = 0;
        if (!c.Seek(pos) || !c.Be16(compression)) {
            error = QStringLiteral("the PSD file has no picture data");
            return false;
        }
        m_rle = compression == 1;
        const std::uint64_t rows = std::uint64_t(m_h.Height) * channelsUsed;
        if (compression == 0) {
            m_starts.clear();
            m_dataPos = c.Pos();
            if (!c.Has(rows * m_rowBytes)) {
                error = QStringLiteral("the PSD picture data is truncated");
                return false;
            }
            return true;
        }
        if (!m_rle) {
            error = QStringLiteral("unsupported PSD compression %1").arg(compression);
            return false;
        }
        return PrepareRle(c, channelsUsed, error);
    }

    // Row y of channel c, `RowBytes` long.
    const std::uint8_t* Row(int channel, std::uint32_t y) {
        const std::size_t index = std::size_t(channel) * m_h.Height + y;
        if (!m_rle) return m_file.Data + m_dataPos + index * m_rowBytes;
        UnpackBits(m_starts[index], m_starts[index + 1]);
        return m_row.data();
    }

private:
    // The byte-count table lists every channel's rows, not only the used ones, so the packed data
    // begins after the whole table. Each entry is 2 bytes in PSD and 4 in PSB. Capping the request
    // at one byte beyond what remains keeps it within size_t and still makes Take fail when the
    // table does not fit.
    bool PrepareRle(TByteCursor& c, int channelsUsed, QString& error) {
        const std::size_t countBytes = m_h.Big ? 4 : 2;
        const std::uint64_t allRows = std::uint64_t(m_h.Height) * m_h.Channels;
        const std::uint8_t* table = c.Take(std::size_t(
            std::min<std::uint64_t>(allRows * countBytes, std::uint64_t(c.Remaining()) + 1)));
        if (!table) {
            error = QStringLiteral("the PSD picture data is truncated");
            return false;
        }
        const std::size_t usedRows = std::size_t(m_h.Height) * std::size_t(channelsUsed);
        m_starts.resize(usedRows + 1);
        std::uint64_t pos = c.Pos();
        // Starts are running sums of the counts: counts 10 and 12 give starts pos, pos+10 and
        // pos+22. Each sum is checked against the file size, so no row can point outside the file.
        for (std::size_t i = 0; i < usedRows; ++i) {
            m_starts[i] = std::size_t(pos);
            pos += m_h.Big ? Be32(table + 4 * i) : Be16(table + 2 * i);
            if (pos > m_file.Size) {
                error = QStringLiteral("the PSD picture data is truncated");
                return false;
            }
        }
        m_starts[usedRows] = std::size_t(pos);
        // Refuses data whose unpacked size is too large for its packed size, before any row is
        // decoded.
        if (!CheckExpansion(std::uint64_t(usedRows) * m_rowBytes, pos - c.Pos(), kMaxRleRatio,
                            error))
            return false;
        m_row.resize(m_rowBytes);
        return true;
    }

    // PackBits; a short row leaves zeros, a long one is cut at the row's end.
    void UnpackBits(std::size_t from, std::size_t to) {
        std::fill(m_row.begin(), m_row.end(), 0);
        std::size_t out = 0;
        const std::uint8_t* p = m_file.Data;
        while (from < to && out < m_rowBytes) {
            const int n = std::int8_t(p[from++]);
            if (n >= 0) {
                const std::size_t count =
                    std::min({std::size_t(n) + 1, to - from, m_rowBytes - out});
                std::memcpy(m_row.data() + out, p + from, count);
                out += count;
                from += std::size_t(n) + 1;
            } else if (n != -128) {
                if (from >= to) break;
                const std::size_t count = std::min(std::size_t(1 - n), m_rowBytes - out);
                std::memset(m_row.data() + out, p[from++], count);
                out += count;
            }
        }
    }

    TByteView m_file;
    const TPsdHeader& m_h;
    std::size_t m_rowBytes;
    bool m_rle = false;
    std::size_t m_dataPos = 0;
    std::vector<std::size_t> m_starts;
    std::vector<std::uint8_t> m_row;
};

class TPsdDecoder {
public:
    TPsdDecoder(TByteView file, const TPsdHeader& h, const TPsdLayout& layout)
        : m_file(file), m_h(h), m_layout(layout) {}

    // Refuses, in this order: an unknown mode, a wrong depth (bitmap mode must be 1 bit, others 8
    // or 16), too few channels, a picture over options.MaxPixels, and an indexed file without a
    // 768-byte palette. Only then are the rows prepared.
    bool Decode(const TDecodeOptions& options, TBitmap32& out, QString& error) {
        const int colors = ColorChannels(m_h.Mode);
        if (colors == 0) {
            error = QStringLiteral("unsupported PSD colour mode %1").arg(m_h.Mode);
            return false;
        }
        const bool bitmap = m_h.Mode == psdBitmap;
        if (bitmap ? m_h.Depth != 1 : (m_h.Depth != 8 && m_h.Depth != 16)) {
            error = QStringLiteral("unsupported PSD depth %1").arg(m_h.Depth);
            return false;
        }
        if (m_h.Channels < colors) {
            error = QStringLiteral("the PSD file lacks colour channels");
            return false;
        }
        if (!CheckPictureSize(m_h.Width, m_h.Height, options.MaxPixels, error)) return false;
        // An extra channel is the merged picture's transparency, as most readers take it. When
        // the file has layers, it may instead be an empty saved selection: see FixEmptyAlpha.
        m_alpha = m_h.Channels > colors && m_h.Mode != psdIndexed && m_h.Mode != psdBitmap;
        const int used = colors + (m_alpha ? 1 : 0);
        if (m_h.Mode == psdIndexed && m_layout.ColorModeData.Size < 768) {
            error = QStringLiteral("the PSD file has no palette");
            return false;
        }

        // Bitmap rows hold 1 bit per pixel rounded up to whole bytes, so width 10 gives 2 bytes;
        // at 16 bits width 10 gives 20.
        const std::size_t rowBytes =
            bitmap ? (std::size_t(m_h.Width) + 7) / 8 : std::size_t(m_h.Width) * (m_h.Depth / 8);
        TPsdRows rows(m_file, m_h, rowBytes);
        if (!rows.Prepare(m_layout.ImageDataPos, used, error)) return false;

        TBitmap32 picture(int(m_h.Width), int(m_h.Height));
        // One row of each used channel, one after another, reused for every row of the picture.
        std::vector<std::uint16_t> planes(std::size_t(used) * m_h.Width);
        for (std::uint32_t y = 0; y < m_h.Height; ++y) {
            for (int c = 0; c < used; ++c)
                ToSamples(rows.Row(c, y), planes.data() + std::size_t(c) * m_h.Width);
            Compose(planes.data(), picture.ScanLine(int(y)));
        }
        // Only layered files are checked; with no layers the extra channel is kept as it is, even
        // when it is all zero.
        if (m_alpha && m_layout.LayerCount > 0) FixEmptyAlpha(picture);
        out = std::move(picture);
        return true;
    }

private:
    // A layered file whose extra channel is all zero keeps no merged transparency there
    // (a layer count below zero would say so): the picture is shown opaque, not invisible.
    static void FixEmptyAlpha(TBitmap32& picture) {
        // Any non-zero alpha keeps the channel as it is; otherwise every pixel is made opaque.
        const std::size_t n = std::size_t(picture.Width()) * std::size_t(picture.Height());
        TColor32* p = picture.Bits();
        if (std::any_of(p, p + n, [](TColor32 c) { return AlphaComponent(c) != 0; })) return;
        for (std::size_t i = 0; i < n; ++i) p[i] = SetAlpha(p[i], 255);
    }

    // Samples widened to 16 bits, so that removing the white matte keeps its precision.
    void ToSamples(const std::uint8_t* row, std::uint16_t* dst) const {
        const std::size_t w = m_h.Width;
        if (m_h.Depth == 1) {
            // In bitmap mode a set bit is black.
            for (std::size_t x = 0; x < w; ++x)
                dst[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 0xFFFF;
        } else if (m_h.Depth == 16) {
            for (std::size_t x = 0; x < w; ++x) dst[x] = Be16(row + 2 * x);
        } else {
            // Multiplying by 257 maps 0 to 0 and 255 to 65535 exactly.
            for (std::size_t x = 0; x < w; ++x) dst[x] = std::uint16_t(row[x] * 257u);
        }
    }

    // The merged picture of a transparent document is stored blended onto white; the true
    // colour of a partly transparent pixel is recovered from its alpha.
    static std::uint8_t Unmatte(std::uint32_t c, std::uint32_t a) {
        // A stored value c is a·colour + (65535 − a)·white, so colour = (c − (65535 − a))·65535 /
        // a. With a = 32768, c = 65535 gives 65535 and c = 32767 gives 0. Zero and full alpha are
        // returned unchanged, and the result is clamped in case c lies below the matte.
        if (a == 0 || a == 0xFFFF) return Scale16To8(std::uint16_t(c));
        const std::int64_t v = (std::int64_t(c) - (0xFFFF - std::int64_t(a))) * 0xFFFF / a;
        return Scale16To8(std::uint16_t(std::clamp<std::int64_t>(v, 0, 0xFFFF)));
    }

    void Compose(const std::uint16_t* planes, TColor32* dst) const {
        const std::size_t w = m_h.Width;
        const std::uint16_t* a =
            m_alpha ? planes + w * std::size_t(ColorChannels(m_h.Mode)) : nullptr;
        const auto alpha16 = [a](std::size_t x) { return a ? a[x] : std::uint16_t(0xFFFF); };
        const auto narrow = [](std::uint32_t v) { return Scale16To8(std::uint16_t(v)); };
        switch (m_h.Mode) {
            case psdRgb:
                for (std::size_t x = 0; x < w; ++x) {
                    const std::uint32_t al = alpha16(x);
                    dst[x] = Color32(Unmatte(planes[x], al), Unmatte(planes[w + x], al),
                                     Unmatte(planes[2 * w + x], al), narrow(al));
                }
                break;
            case psdCmyk:
                // Stored inverted: full scale means no ink.
                for (std::size_t x = 0; x < w; ++x) {
                    const std::uint64_t k = planes[3 * w + x];
                    const auto ink = [k](std::uint64_t c) {
                        // Because the values are inverted, c·k is the RGB value directly: no cyan
                        // (65535) and no black (65535) give white. CMYK colours are not unmatted.
                        return Scale16To8(std::uint16_t((c * k + 0x7FFF) / 0xFFFF));
                    };
                    dst[x] = Color32(ink(planes[x]), ink(planes[w + x]), ink(planes[2 * w + x]),
                                     narrow(alpha16(x)));
                }
                break;
            case psdIndexed: {
                const std::uint8_t* pal = m_layout.ColorModeData.Data;
                for (std::size_t x = 0; x < w; ++x) {
                    // The palette is three 256-byte planes, red then green then blue, indexed by
                    // the 8-bit sample.
                    const unsigned i = narrow(planes[x]);
                    dst[x] = Color32(pal[i], pal[256 + i], pal[512 + i]);
                }
                break;
            }
            default:
                // Greyscale, duotone and bitmap all take the first channel as grey; bitmap never
                // has alpha, so it comes out opaque.
                for (std::size_t x = 0; x < w; ++x) {
                    const std::uint8_t g = Unmatte(planes[x], alpha16(x));
                    dst[x] = Color32(g, g, g, narrow(alpha16(x)));
                }
                break;
        }
    }

    TByteView m_file;
    const TPsdHeader& m_h;
    const TPsdLayout& m_layout;
    bool m_alpha = false;
};

}  // namespace

// The extension is ignored; a valid header within the head is enough to accept the file.
bool TPsdReader::Accepts(const QString&, TByteView head) const {
    TPsdHeader h;
    QString error;
    return ParseHeader(head, h, error);
}

bool TPsdReader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    TPsdHeader h;
    if (!ParseHeader(file, h, error)) return false;
    // Only the header is needed. The limit is the default MaxPicturePixels, since no options reach
    // this call.
    if (!CheckPictureSize(h.Width, h.Height, MaxPicturePixels, error)) return false;
    size = QSize(int(h.Width), int(h.Height));
    return true;
}

bool TPsdReader::Read(TByteView file, const QString&, const TDecodeOptions& options, TBitmap32& out,
                      TPictureMetadata& meta, QString& error) {
    TPsdHeader h;
    TPsdLayout layout;
    TPictureMetadata found;
    // Resources are parsed whatever options.WantMetadata says. They go into a local record that
    // reaches `meta` only after the decode succeeds, so on failure the caller's metadata is
    // untouched.
    if (!ParseHeader(file, h, error) || !ParseLayout(file, h, layout, &found, error) ||
        !TPsdDecoder(file, h, layout).Decode(options, out, error))
        return false;
    meta = std::move(found);
    return true;
}
