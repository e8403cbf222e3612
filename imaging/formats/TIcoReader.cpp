#include "TIcoReader.h"

#include <cstring>

#include "TDibDecoder.h"
#include "TDibHeader.h"
#include "TFormatBytes.h"
#include "TQtImageCodec.h"

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct TIcoEntry {
    int Width = 0;
    int Height = 0;
    int Bits = 0;
    std::uint32_t Offset = 0;
};

bool ParseDirectory(TByteView file, std::vector<TIcoEntry>& entries, QString& error) {
    const std::uint8_t* p = file.Data;
    const std::uint16_t type = file.Size >= kDirectorySize ? Le16(p + 2) : 0;
    const std::uint16_t count = file.Size >= kDirectorySize ? Le16(p + 4) : 0;
    if (file.Size < kDirectorySize || Le16(p) != 0 || (type != 1 && type != 2) || count == 0) {
        error = QStringLiteral("not an icon file");
        return false;
    }
    if (file.Size < kDirectorySize + kEntrySize * count) {
        error = QStringLiteral("the icon directory is cut off");
        return false;
    }
    entries.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = p + kDirectorySize + kEntrySize * i;
        // A size byte of 0 means 256; a cursor keeps its hot spot where icons keep their depth.
        entries.push_back(
            {e[0] ? e[0] : 256, e[1] ? e[1] : 256, type == 1 ? Le16(e + 6) : 0, Le32(e + 12)});
    }
    return true;
}

// The largest picture, then the deepest, the first of equals.
const TIcoEntry& Best(const std::vector<TIcoEntry>& entries) {
    const TIcoEntry* best = &entries.front();
    for (const TIcoEntry& e : entries) {
        const int area = e.Width * e.Height, bestArea = best->Width * best->Height;
        if (area > bestArea || (area == bestArea && e.Bits > best->Bits)) best = &e;
    }
    return *best;
}

// The chosen picture runs from its offset to the end of the file: the sizes in the directory are
// often wrong, and both kinds of picture know where they end.
bool ChosenPicture(TByteView file, TByteView& picture, QString& error) {
    std::vector<TIcoEntry> entries;
    if (!ParseDirectory(file, entries, error)) return false;
    const std::uint32_t offset = Best(entries).Offset;
    if (offset < kDirectorySize || offset >= file.Size) {
        error = QStringLiteral("the icon picture lies outside the file");
        return false;
    }
    picture = SubView(file, offset, file.Size - offset);
    return true;
}

// PNG pictures inside icons go to Qt's PNG reader; one instance, made once, serves every thread.
TQtImageReader& PngReader() {
    static TQtImageReader reader;
    return reader;
}

bool IsPng(TByteView picture) {
    return picture.Size >= sizeof kPngSignature &&
           std::memcmp(picture.Data, kPngSignature, sizeof kPngSignature) == 0;
}

// An icon's bitmap header counts the colour rows and the mask rows below them as one picture.
bool ParseIconHeader(TByteView picture, TDibHeader& h, QString& error) {
    if (!ParseDibHeader(picture, h, error)) return false;
    if ((h.Compression != TDibCompression::Rgb && h.Compression != TDibCompression::BitFields) ||
        h.Height < 2) {
        error = QStringLiteral("unsupported icon bitmap");
        return false;
    }
    h.Height /= 2;
    // 32-bit icons carry alpha in the fourth byte; where it is all 0 the mask decides.
    if (h.BitCount == 32 && h.Masks.Alpha == 0) h.Masks.Alpha = 0xFF000000u;
    h.AlphaMayBeUnset = false;
    return true;
}

bool HasAlpha(const TBitmap32& b) {
    const std::size_t n = std::size_t(b.Width()) * std::size_t(b.Height());
    for (std::size_t i = 0; i < n; ++i)
        if (AlphaComponent(b.Bits()[i])) return true;
    return false;
}

// The mask: one bit a pixel, rows padded to four bytes, in the colour rows' order; a set bit
// leaves the pixel transparent. A file without its mask shows opaque.
void ApplyMask(const TDibHeader& h, TByteView mask, TBitmap32& picture) {
    const std::uint64_t stride = (std::uint64_t(h.Width) + 31) / 32 * 4;
    if (mask.Size < stride * std::uint64_t(h.Height)) {
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                picture.ScanLine(y)[x] = SetAlpha(picture.ScanLine(y)[x], 255);
        return;
    }
    for (int r = 0; r < picture.Height(); ++r) {
        TColor32* row = picture.ScanLine(h.TopDown ? r : picture.Height() - 1 - r);
        const std::uint8_t* bits = mask.Data + stride * std::uint64_t(r);
        for (int x = 0; x < picture.Width(); ++x)
            row[x] = SetAlpha(row[x], ((bits[x / 8] >> (7 - x % 8)) & 1) ? 0 : 255);
    }
}

bool DecodeIconBitmap(TByteView picture, const TDecodeOptions& options, TBitmap32& out,
                      TPictureMetadata& meta, QString& error) {
    TDibHeader h;
    if (!ParseIconHeader(picture, h, error)) return false;
    const std::size_t paletteBytes = std::size_t(h.PaletteEntries()) * h.PaletteEntryBytes;
    const std::size_t pixelStart = h.PaletteStart + paletteBytes;
    TDibParts parts;
    parts.Palette = SubView(picture, h.PaletteStart, paletteBytes);
    parts.Pixels = SubView(picture, pixelStart, picture.Size);
    TBitmap32 decoded;
    if (!DecodeDib(h, parts, options, decoded, error)) return false;
    if (h.BitCount < 32 || !HasAlpha(decoded)) {
        const std::uint64_t maskStart = pixelStart + h.Stride() * std::uint64_t(h.Height);
        ApplyMask(h,
                  SubView(picture, std::size_t(std::min<std::uint64_t>(maskStart, picture.Size)),
                          picture.Size),
                  decoded);
    }
    if (options.WantMetadata) {
        const TByteView icc = DibProfile(picture, h);
        meta.Icc = QByteArray(reinterpret_cast<const char*>(icc.Data), qsizetype(icc.Size));
    }
    out = std::move(decoded);
    return true;
}

}  // namespace

bool TIcoReader::Accepts(const QString&, TByteView head) const {
    if (head.Size < kDirectorySize + kEntrySize) return false;
    const std::uint8_t* p = head.Data;
    const std::uint16_t type = Le16(p + 2), count = Le16(p + 4);
    if (Le16(p) != 0 || (type != 1 && type != 2) || count == 0) return false;
    // Four bytes of signature are weak: the pictures (as far as the head shows their
    // directory) must lie after the directory.
    const std::size_t directoryEnd = kDirectorySize + kEntrySize * count;
    for (std::size_t i = 0; i < count && kDirectorySize + kEntrySize * (i + 1) <= head.Size; ++i)
        if (Le32(p + kDirectorySize + kEntrySize * i + 12) < directoryEnd) return false;
    return true;
}

bool TIcoReader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    TByteView picture;
    if (!ChosenPicture(file, picture, error)) return false;
    if (IsPng(picture)) return PngReader().ReadSize(picture, QStringLiteral(".png"), size, error);
    TDibHeader h;
    if (!ParseIconHeader(picture, h, error)) return false;
    if (h.Width > 0x7FFFFFFF || h.Height > 0x7FFFFFFF) {
        error = QStringLiteral("invalid picture size (%1 x %2)").arg(h.Width).arg(h.Height);
        return false;
    }
    size = QSize(int(h.Width), int(h.Height));
    return true;
}

bool TIcoReader::Read(TByteView file, const QString&, const TDecodeOptions& options, TBitmap32& out,
                      TPictureMetadata& meta, QString& error) {
    TByteView picture;
    if (!ChosenPicture(file, picture, error)) return false;
    if (IsPng(picture))
        return PngReader().Read(picture, QStringLiteral(".png"), options, out, meta, error);
    return DecodeIconBitmap(picture, options, out, meta, error);
}
