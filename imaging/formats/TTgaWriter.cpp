/*
 * Writes a whole TGA file into one zero-filled buffer: the 18-byte header, the pixels top row
 * first as BGR or BGRA, then the 26-byte footer. Zero filling leaves the ID length, the colour map
 * fields, the origin and the footer offsets at zero without writing them. The reader also takes
 * ".pix"; this writer does not.
 */
#include "TTgaWriter.h"

#include <cstring>

#include "TWriterSupport.h"

namespace {

// Width and height are 16-bit fields in the header.
constexpr int kMaxSide = 0xFFFF;
// 17 characters plus the null make 18 bytes; together with 8 zero offset bytes they form the
// 26-byte footer.
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";

void PutLe16(char* p, int v) {
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

}  // namespace

bool TTgaWriter::Accepts(const QString& lowerExt) const {
    return lowerExt == QLatin1String(".tga") || lowerExt == QLatin1String(".targa") ||
           lowerExt == QLatin1String(".vda") || lowerExt == QLatin1String(".icb") ||
           lowerExt == QLatin1String(".vst");
}

bool TTgaWriter::Encode(const TBitmap32& bitmap, const QString&, int, const TPictureMetadata*,
                        QByteArray& out, QString& error) {
    if (bitmap.Empty() || bitmap.Width() > kMaxSide || bitmap.Height() > kMaxSide) {
        error = bitmap.Empty() ? QStringLiteral("the picture is empty")
                               : QStringLiteral("the picture is too large for TGA");
        return false;
    }
    // The writer chooses 32 bits with alpha only when some pixel is not opaque, and 24 bits
    // otherwise.
    const bool alpha = HasTransparency(bitmap);
    const int bytes = alpha ? 4 : 3;
    const std::size_t pixels = std::size_t(bitmap.Width()) * std::size_t(bitmap.Height());
    // For example, an opaque 2 x 2 picture takes 18 + 12 + 26 = 56 bytes.
    QByteArray file(qsizetype(18 + pixels * std::size_t(bytes) + 26), '\0');
    char* p = file.data();
    p[2] = 2;  // uncompressed true colour
    PutLe16(p + 12, bitmap.Width());
    PutLe16(p + 14, bitmap.Height());
    p[16] = char(bytes * 8);
    // The top-left origin matches the row order of the loop below.
    p[17] = char(0x20 | (alpha ? 8 : 0));  // top-left origin, alpha bits
    char* dst = p + 18;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            *dst++ = char(BlueComponent(row[x]));
            *dst++ = char(GreenComponent(row[x]));
            *dst++ = char(RedComponent(row[x]));
            if (alpha) *dst++ = char(AlphaComponent(row[x]));
        }
    }
    // Footer: no extension or developer area, then the signature with its dot and a zero.
    std::memcpy(dst + 8, kFooterSignature, sizeof kFooterSignature);
    out = std::move(file);
    return true;
}
