/*
 * Tells whether a classic TIFF points past its own end. TTiffFile checks the byte order mark and
 * the value 42, then reads numbers in that byte order. TiffDataPastEnd walks the first directory
 * and takes the offset and byte count arrays of strips or tiles through ArrayOf. It returns true
 * as soon as one pair lies outside the file. Before reading, each position is checked with Has.
 */
#include "TTiffLayout.h"

#include <cstring>

#include "TFormatBytes.h"

namespace {

constexpr unsigned kStripOffsets = 273, kStripByteCounts = 279;
constexpr unsigned kTileOffsets = 324, kTileByteCounts = 325;
constexpr unsigned kShort = 3, kLong = 4;

class TTiffFile {
public:
    // m_little stays false for "MM", which is big-endian.
    explicit TTiffFile(TByteView file) : m_file(file) {}

    bool Open() {
        if (m_file.Size < 8) return false;
        if (std::memcmp(m_file.Data, "II", 2) == 0)
            m_little = true;
        else if (std::memcmp(m_file.Data, "MM", 2) != 0)
            return false;
        // 42 marks classic TIFF; BigTIFF, with 43, gives false.
        return U16(2) == 42;
    }

    std::uint32_t FirstDirectory() const { return U32(4); }
    // Compares n against Size - pos instead of adding, so huge values cannot overflow; at pos ==
    // Size only n = 0 fits.
    bool Has(std::uint64_t pos, std::uint64_t n) const {
        return pos <= m_file.Size && n <= m_file.Size - pos;
    }
    unsigned U16(std::size_t pos) const {
        return m_little ? Le16(m_file.Data + pos) : Be16(m_file.Data + pos);
    }
    std::uint32_t U32(std::size_t pos) const {
        return m_little ? Le32(m_file.Data + pos) : Be32(m_file.Data + pos);
    }

private:
    TByteView m_file;
    bool m_little = false;
};

// One directory entry that holds an array of SHORT or LONG values.
struct TArray {
    std::size_t Pos = 0;  // where the values are
    std::uint32_t Count = 0;
    unsigned Width = 0;  // bytes per value; 0 when the entry is missing or unusable

    std::uint32_t At(const TTiffFile& tiff, std::uint32_t i) const {
        return Width == 2 ? tiff.U16(Pos + std::size_t(i) * 2) : tiff.U32(Pos + std::size_t(i) * 4);
    }
};

// Values that fit in 4 bytes sit inline at entry + 8, otherwise there is an offset. Two SHORTs sit
// inline, while three SHORTs (6 bytes) are stored elsewhere. Other types, or arrays reaching past
// the file, give Width 0.
TArray ArrayOf(const TTiffFile& tiff, std::size_t entry) {
    const unsigned type = tiff.U16(entry + 2);
    TArray a;
    a.Count = tiff.U32(entry + 4);
    a.Width = type == kShort ? 2 : type == kLong ? 4 : 0;
    const std::uint64_t bytes = std::uint64_t(a.Count) * a.Width;
    a.Pos = bytes <= 4 ? entry + 8 : tiff.U32(entry + 8);
    if (a.Width == 0 || !tiff.Has(a.Pos, bytes)) a.Width = 0;
    return a;
}

}  // namespace

bool TiffDataPastEnd(TByteView file) {
    TTiffFile tiff(file);
    if (!tiff.Open()) return false;
    const std::uint32_t ifd = tiff.FirstDirectory();
    if (!tiff.Has(ifd, 2)) return false;
    const unsigned count = tiff.U16(ifd);
    TArray offsets, sizes;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
        if (!tiff.Has(entry, 12)) return false;
        const unsigned tag = tiff.U16(entry);
        // If the directory holds both strip and tile tags, the later entry wins.
        if (tag == kStripOffsets || tag == kTileOffsets) offsets = ArrayOf(tiff, entry);
        if (tag == kStripByteCounts || tag == kTileByteCounts) sizes = ArrayOf(tiff, entry);
    }
    // The two arrays may differ in value width; At reads each in its own width.
    if (offsets.Width == 0 || sizes.Width == 0 || offsets.Count != sizes.Count) return false;
    for (std::uint32_t i = 0; i < offsets.Count; ++i)
        if (!tiff.Has(offsets.At(tiff, i), sizes.At(tiff, i))) return true;
    return false;
}
