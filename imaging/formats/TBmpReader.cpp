#include "TBmpReader.h"

#include <cstring>

#include "TDibDecoder.h"
#include "TDibHeader.h"
#include "TFormatBytes.h"
#include "TJpegCodec.h"
#include "TQtImageCodec.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;

// The file header: the signature and where the pixels start. The file size it also names is
// often wrong and is not needed.
bool ParseFile(TByteView file, TDibHeader& h, std::uint32_t& pixelOffset, QString& error) {
    if (file.Size < kFileHeaderSize + 4 || file.Data[0] != 'B' || file.Data[1] != 'M') {
        error = QStringLiteral("not a BMP file");
        return false;
    }
    pixelOffset = Le32(file.Data + 10);
    return ParseDibHeader(SubView(file, kFileHeaderSize, file.Size), h, error);
}

// The palette ends where the pixels start. An offset that points into the header is a writer's
// mistake: the pixels then follow the palette the header names.
bool Locate(TByteView file, const TDibHeader& h, std::uint32_t pixelOffset, TDibParts& parts,
            QString& error) {
    const std::size_t paletteStart = kFileHeaderSize + h.PaletteStart;
    const std::size_t paletteBytes = std::size_t(h.PaletteEntries()) * h.PaletteEntryBytes;
    std::size_t pixels = pixelOffset;
    if (pixels < paletteStart) pixels = paletteStart + paletteBytes;
    if (pixels >= file.Size) {
        error = QStringLiteral("the BMP pixel data lies beyond the end of the file");
        return false;
    }
    parts.Palette = SubView(file, paletteStart, std::min(paletteBytes, pixels - paletteStart));
    parts.Pixels = SubView(file, pixels, file.Size - pixels);
    return true;
}

// A bitmap meant for a printer may hold a whole JPEG or PNG file as its pixels. That format's
// reader decodes it (one instance each, made once, serves every thread); the size must be the
// one the header declares, which is what the photo list was told.
bool DecodeEmbedded(const TDibHeader& h, TByteView data, const TDecodeOptions& options,
                    TBitmap32& out, QString& error) {
    static TJpegReader jpeg;
    static TQtImageReader png;
    static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool isJpeg = h.Compression == TDibCompression::Jpeg;
    const bool hasSignature = isJpeg
                                  ? jpeg.Accepts(QStringLiteral(".jpg"), data)
                                  : data.Size >= 8 && std::memcmp(data.Data, kPngSignature, 8) == 0;
    if (!hasSignature) {
        error = QStringLiteral("the BMP does not hold the JPEG or PNG picture it declares");
        return false;
    }
    TDecodeOptions full = options;
    full.HintWidth = full.HintHeight = -1;
    TBitmap32 decoded;
    TPictureMetadata ignored;
    TPictureReader& reader = isJpeg ? static_cast<TPictureReader&>(jpeg) : png;
    if (!reader.Read(data, isJpeg ? QStringLiteral(".jpg") : QStringLiteral(".png"), full, decoded,
                     ignored, error))
        return false;
    if (decoded.Width() != h.Width || decoded.Height() != h.Height) {
        error = QStringLiteral("the picture inside the BMP is not the size its header declares");
        return false;
    }
    out = std::move(decoded);
    return true;
}

}  // namespace

// Every file with the signature is ours, damaged ones included: they are refused with the
// reason rather than handed on to a reader that would guess.
bool TBmpReader::Accepts(const QString&, TByteView head) const {
    return head.Size >= 2 && head.Data[0] == 'B' && head.Data[1] == 'M';
}

bool TBmpReader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    TDibHeader h;
    std::uint32_t offset = 0;
    if (!ParseFile(file, h, offset, error)) return false;
    if (h.Height > 0x7FFFFFFF) {
        error = QStringLiteral("invalid picture size (%1 x %2)").arg(h.Width).arg(h.Height);
        return false;
    }
    size = QSize(int(h.Width), int(h.Height));
    return true;
}

bool TBmpReader::Read(TByteView file, const QString&, const TDecodeOptions& options, TBitmap32& out,
                      TPictureMetadata& meta, QString& error) {
    TDibHeader h;
    std::uint32_t offset = 0;
    TDibParts parts;
    if (!ParseFile(file, h, offset, error) || !Locate(file, h, offset, parts, error)) return false;
    const bool embedded =
        h.Compression == TDibCompression::Jpeg || h.Compression == TDibCompression::Png;
    if (embedded ? !DecodeEmbedded(h, parts.Pixels, options, out, error)
                 : !DecodeDib(h, parts, options, out, error))
        return false;
    if (options.WantMetadata) {
        const TByteView icc = DibProfile(SubView(file, kFileHeaderSize, file.Size), h);
        meta.Icc = QByteArray(reinterpret_cast<const char*>(icc.Data), qsizetype(icc.Size));
    }
    return true;
}
