/*
 * Reads and writes the metadata segments of a JPEG stream. ReadJpegHeaderInfo walks the marker
 * segments from SOI up to the first scan, collecting EXIF, XMP, ICC chunks joined in sequence
 * order, and IPTC taken from Photoshop resources, and notes an Adobe APP14 segment.
 * JpegMetadataSegments turns such metadata back into APP1, APP2 and APP13 segments, leaving out
 * any part too large to fit. InsertJpegSegments splices those bytes into an encoded stream after
 * SOI, or after its JFIF APP0 segment, and can set the JFIF density first.
 */
#include "TJpegMarkers.h"

#include <algorithm>
#include <map>

namespace {

constexpr char kExifId[] = "Exif\0";  // followed by a pad byte
constexpr int kExifIdSize = 6;
constexpr char kXmpId[] = "http://ns.adobe.com/xap/1.0/";  // followed by a NUL
constexpr int kXmpIdSize = 29;
constexpr char kIccId[] = "ICC_PROFILE";  // NUL, sequence number, count
constexpr int kIccIdSize = 14;
constexpr char kPhotoshopId[] = "Photoshop 3.0";  // followed by a NUL
constexpr int kPhotoshopIdSize = 14;
// 65533 bytes, the most one segment can carry; every writer below checks its payload against it.
constexpr int kMaxSegmentPayload = 65535 - 2;  // the length field counts itself
constexpr int kIptcResourceId = 0x0404;

// Big-endian, the byte order of JPEG length fields and of Photoshop resource headers.
unsigned Be16(const std::uint8_t* p) {
    return (unsigned(p[0]) << 8) | p[1];
}
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

bool StartsWith(const std::uint8_t* p, std::size_t size, const char* id, std::size_t idSize) {
    return size >= idSize && std::equal(id, id + idSize, reinterpret_cast<const char*>(p));
}

QByteArray Bytes(const std::uint8_t* p, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(p), qsizetype(size));
}

// The IPTC records inside Photoshop image resources ("8BIM" blocks), or empty.
QByteArray IptcFromPhotoshopResources(const QByteArray& resources) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(resources.constData());
    const std::size_t size = std::size_t(resources.size());
    std::size_t pos = 0;
    // A block needs the signature (4), resource id (2) and name length byte (1); the walk stops at
    // the first block without "8BIM" and then returns empty.
    while (pos + 4 + 2 + 1 <= size && StartsWith(p + pos, size - pos, "8BIM", 4)) {
        const unsigned id = Be16(p + pos + 4);
        std::size_t namePos = pos + 6;
        // An empty name (length byte 0) gives a field of 1, padded to 2; a 4-character name gives
        // 5, padded to 6.
        std::size_t nameField = 1 + std::size_t(p[namePos]);  // Pascal string padded to even
        nameField += nameField & 1;
        const std::size_t sizePos = namePos + nameField;
        if (sizePos + 4 > size) break;
        const std::size_t dataSize = Be32(p + sizePos);
        const std::size_t dataPos = sizePos + 4;
        // Comparing against the remaining bytes keeps a huge 32-bit size from overflowing the sum.
        if (dataSize > size - dataPos) break;
        if (id == kIptcResourceId) return Bytes(p + dataPos, dataSize);
        // Resource data is padded to even length, so a 3-byte block advances the walk by 4.
        pos = dataPos + dataSize + (dataSize & 1);
    }
    return {};
}

void AppendSegment(QByteArray& out, std::uint8_t marker, const QByteArray& payload) {
    const int length = int(payload.size()) + 2;
    out.append(char(0xFF));
    out.append(char(marker));
    out.append(char(length >> 8));
    out.append(char(length & 0xFF));
    out.append(payload);
}

QByteArray Id(const char* id, int size) {
    return QByteArray(id, size);
}

QByteArray Be32Bytes(std::uint32_t v) {
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

void AppendIccSegments(QByteArray& out, const QByteArray& icc) {
    constexpr int chunkSize = kMaxSegmentPayload - kIccIdSize;
    // Rounded-up division over 65519-byte chunks: a 100000-byte profile needs 2 segments, the
    // second holding 34481 bytes.
    const int count = int((icc.size() + chunkSize - 1) / chunkSize);
    if (count > 255) return;  // the sequence fields cannot number more chunks
    for (int i = 0; i < count; ++i) {
        // The 12 bytes are the identifier and its NUL; the 1-based sequence number and the count
        // follow.
        QByteArray payload = Id(kIccId, 12);
        payload.append(char(i + 1));
        payload.append(char(count));
        payload.append(icc.mid(qsizetype(i) * chunkSize, chunkSize));
        AppendSegment(out, 0xE2, payload);
    }
}

void AppendIptcSegment(QByteArray& out, const QByteArray& iptc) {
    QByteArray payload = Id(kPhotoshopId, kPhotoshopIdSize);
    payload.append("8BIM", 4);
    payload.append(char(kIptcResourceId >> 8));
    payload.append(char(kIptcResourceId & 0xFF));
    payload.append(2, '\0');  // empty name, padded to even
    payload.append(Be32Bytes(std::uint32_t(iptc.size())));
    payload.append(iptc);
    if (iptc.size() & 1) payload.append('\0');
    // A record too large for one segment is dropped, as the EXIF and XMP checks below also do.
    if (payload.size() <= kMaxSegmentPayload) AppendSegment(out, 0xED, payload);
}

}  // namespace

bool ReadJpegHeaderInfo(TByteView file, TJpegHeaderInfo& info) {
    const std::uint8_t* p = file.Data;
    const std::size_t size = file.Size;
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;

    std::map<int, QByteArray> iccChunks;
    int iccCount = 0;
    QByteArray photoshop;
    std::size_t pos = 2;
    // Any byte that is not a marker start, a scan or end marker, or a length past the end stops
    // the walk; whatever was read so far is still kept and true is returned.
    while (pos + 1 < size) {
        if (p[pos] != 0xFF) break;
        while (pos < size && p[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= size) break;
        const std::uint8_t marker = p[pos++];
        if (marker == 0xDA || marker == 0xD9) break;                         // scan or end: done
        // TEM and the restart markers carry no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (pos + 2 > size) break;
        const std::size_t length = Be16(p + pos);
        // The length counts its own two bytes, so a value below 2 is invalid.
        if (length < 2 || length > size - pos) break;
        const std::uint8_t* seg = p + pos + 2;
        const std::size_t segSize = length - 2;
        pos += length;

        // Only the first EXIF and the first XMP segment are kept; later ones match no branch and
        // are skipped.
        if (marker == 0xE1 && info.Meta.Exif.isEmpty() && StartsWith(seg, segSize, kExifId, 5) &&
            segSize > kExifIdSize) {
            info.Meta.Exif = Bytes(seg + kExifIdSize, segSize - kExifIdSize);
        } else if (marker == 0xE1 && info.Meta.Xmp.isEmpty() &&
                   StartsWith(seg, segSize, kXmpId, kXmpIdSize)) {
            info.Meta.Xmp = Bytes(seg + kXmpIdSize, segSize - kXmpIdSize);
        } else if (marker == 0xE2 && StartsWith(seg, segSize, kIccId, 12) && segSize > kIccIdSize) {
            // Byte 12 is the sequence number and byte 13 the count; a repeated sequence number
            // replaces the earlier chunk, and the count comes from the last chunk read.
            iccCount = seg[13];
            iccChunks[seg[12]] = Bytes(seg + kIccIdSize, segSize - kIccIdSize);
        } else if (marker == 0xED && StartsWith(seg, segSize, kPhotoshopId, kPhotoshopIdSize)) {
            // Photoshop payloads from several APP13 segments are joined before the resources are
            // parsed.
            photoshop.append(Bytes(seg + kPhotoshopIdSize, segSize - kPhotoshopIdSize));
        } else if (marker == 0xEE && StartsWith(seg, segSize, "Adobe", 5)) {
            info.Adobe = true;
        }
    }

    // A profile is usable only with every chunk 1..count present.
    if (iccCount > 0 && int(iccChunks.size()) == iccCount && iccChunks.begin()->first == 1 &&
        iccChunks.rbegin()->first == iccCount) {
        for (const auto& [seq, chunk] : iccChunks) info.Meta.Icc.append(chunk);
    }
    if (!photoshop.isEmpty()) info.Meta.Iptc = IptcFromPhotoshopResources(photoshop);
    return true;
}

QByteArray JpegMetadataSegments(const TPictureMetadata& meta) {
    QByteArray out;
    if (!meta.Exif.isEmpty() && meta.Exif.size() + kExifIdSize <= kMaxSegmentPayload)
        AppendSegment(out, 0xE1, Id(kExifId, kExifIdSize) + meta.Exif);
    if (!meta.Xmp.isEmpty() && meta.Xmp.size() + kXmpIdSize <= kMaxSegmentPayload)
        AppendSegment(out, 0xE1, Id(kXmpId, kXmpIdSize) + meta.Xmp);
    if (!meta.Icc.isEmpty()) AppendIccSegments(out, meta.Icc);
    if (!meta.Iptc.isEmpty()) AppendIptcSegment(out, meta.Iptc);
    return out;
}

// The segments go after the JFIF APP0 segment so that it stays first, or straight after SOI when
// there is none.
bool InsertJpegSegments(QByteArray& jpeg, const QByteArray& segments, int dpi) {
    auto* p = reinterpret_cast<std::uint8_t*>(jpeg.data());
    const std::size_t size = std::size_t(jpeg.size());
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;

    std::size_t insertAt = 2;
    // At least 20 bytes ensures the unit and density bytes at offsets 13 to 17 exist.
    if (size >= 20 && p[2] == 0xFF && p[3] == 0xE0 && StartsWith(p + 6, size - 6, "JFIF", 5)) {
        const std::size_t length = Be16(p + 4);
        // Returning here leaves the stream unchanged, since the density is written only after this
        // check.
        if (length < 16 || 4 + length > size) return false;
        if (dpi > 0 && dpi <= 0xFFFF) {
            p[13] = 1;  // density unit: dots per inch
            // X and Y density are written alike: 300 dpi becomes 0x01, 0x2C in each.
            p[14] = p[16] = std::uint8_t(dpi >> 8);
            p[15] = p[17] = std::uint8_t(dpi & 0xFF);
        }
        insertAt = 4 + length;
    }
    jpeg.insert(qsizetype(insertAt), segments);
    return true;
}
