/*
 * Encodes a bitmap as a version 5 PCX with three 8-bit planes. A 128-byte header is filled in
 * place, then each row is split into its red, green and blue planes and run-length coded. For .dcx
 * a one-page offset table is put in front. The page offset in that table is the table's own 12
 * bytes, which is exactly where the prepended PCX starts.
 */
#include "TPcxWriter.h"

#include <vector>

namespace {

constexpr int kMaxSide = 0xFFFF;
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kDcxTableSize = 12;

// A multipage file of one page: the signature, the page's offset, the terminating zero.
QByteArray DcxPageTable() {
    // Its first four bytes are kDcxMagic, 0x3ADE68B1, in little-endian order, as TDcxReader checks
    // it.
    const unsigned char table[kDcxTableSize] = {0xB1, 0x68, 0xDE, 0x3A, kDcxTableSize, 0, 0, 0,
                                                0,    0,    0,    0};
    return QByteArray(reinterpret_cast<const char*>(table), kDcxTableSize);
}

void PutLe16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
    b[at] = std::uint8_t(v & 0xFF);
    b[at + 1] = std::uint8_t((v >> 8) & 0xFF);
}

// One scanline (all planes): runs of up to 63; a lone byte of 0xC0 or above needs a run of one.
void EncodeLine(const std::vector<std::uint8_t>& line, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
        // A run of one writes no count unless the byte itself has both top bits set, because a
        // reader would take such a byte as a count. So 0xC5 alone becomes C1 C5, 0x41 alone stays
        // 41, and five 0x20 become C5 20.
        if (run > 1 || line[i] >= 0xC0) out.push_back(std::uint8_t(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

}  // namespace

bool TPcxWriter::Accepts(const QString& lowerExt) const {
    return lowerExt == QLatin1String(".pcx") || lowerExt == QLatin1String(".dcx");
}

bool TPcxWriter::Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                        const TPictureMetadata*, QByteArray& out, QString& error) {
    if (bitmap.Empty() || bitmap.Width() > kMaxSide || bitmap.Height() > kMaxSide) {
        error = bitmap.Empty() ? QStringLiteral("the picture is empty")
                               : QStringLiteral("the picture is too large for PCX");
        return false;
    }
    const int w = bitmap.Width(), h = bitmap.Height();
    // Width 101 gives 102 bytes per plane. The padding byte stays 0 in every row, because the line
    // buffer is reused and x never reaches it.
    const std::size_t bytesPerLine = std::size_t(w + (w & 1));  // even, as the format asks
    std::vector<std::uint8_t> file(kHeaderSize, 0);
    file[0] = 0x0A;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    // xMin and yMin at bytes 4..7 stay 0, so xMax and yMax are width and height minus one.
    PutLe16(file, 8, w - 1);
    PutLe16(file, 10, h - 1);
    PutLe16(file, 12, dpi > 0 ? dpi : 72);
    PutLe16(file, 14, dpi > 0 ? dpi : 72);
    file[65] = 3;
    PutLe16(file, 66, int(bytesPerLine));
    PutLe16(file, 68, 1);  // colour

    std::vector<std::uint8_t> line(bytesPerLine * 3, 0);
    for (int y = 0; y < h; ++y) {
        const TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            line[std::size_t(x)] = RedComponent(row[x]);
            line[bytesPerLine + std::size_t(x)] = GreenComponent(row[x]);
            line[2 * bytesPerLine + std::size_t(x)] = BlueComponent(row[x]);
        }
        // Each line is coded on its own and appended right after the header, so no run crosses a
        // row.
        EncodeLine(line, file);
    }
    out = QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    if (lowerExt == QLatin1String(".dcx")) out.prepend(DcxPageTable());
    return true;
}
