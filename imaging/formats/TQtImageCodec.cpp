#include "TQtImageCodec.h"

#include <QBuffer>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "TFormatBytes.h"
#include "TMetadataIO.h"
#include "TTiffLayout.h"

namespace {

// A read-only device over the file's bytes, without copying them.
class TByteViewDevice {
public:
    explicit TByteViewDevice(TByteView view)
        : m_bytes(QByteArray::fromRawData(reinterpret_cast<const char*>(view.Data),
                                          qsizetype(view.Size))),
          m_buffer(&m_bytes) {
        m_buffer.open(QIODevice::ReadOnly);
    }
    QBuffer* Device() { return &m_buffer; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
};

QByteArray FormatForExtension(const QString& lowerExt) {
    const QByteArray suffix = lowerExt.mid(1).toLatin1();
    return QImageReader::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

// The PNG family (PNG, MNG, JNG): the same chunks behind signatures that differ in their first
// four bytes.
bool IsPngFamily(TByteView file) {
    static const std::uint8_t kTail[4] = {'\r', '\n', 0x1A, '\n'};
    if (file.Size < 8 || std::memcmp(file.Data + 4, kTail, 4) != 0) return false;
    return std::memcmp(file.Data, "\x89PNG", 4) == 0 || std::memcmp(file.Data, "\x8AMNG", 4) == 0 ||
           std::memcmp(file.Data, "\x8BJNG", 4) == 0;
}

// The largest picture a header chunk (IHDR, MHDR, JHDR) of the PNG family declares, as far as
// the chunks are whole: Qt's MNG plugin cannot tell a size before decoding, and libmng
// allocates and walks whatever its headers say.
std::int64_t PngFamilyHeaderPixels(TByteView file) {
    if (!IsPngFamily(file)) return 0;
    std::int64_t largest = 0;
    for (std::size_t pos = 8; file.Size - pos >= 8;) {
        const std::uint8_t* p = file.Data + pos;
        const std::uint64_t length = Be32(p);
        if (length + 12 > file.Size - pos) break;
        const bool header = std::memcmp(p + 4, "IHDR", 4) == 0 ||
                            std::memcmp(p + 4, "MHDR", 4) == 0 ||
                            std::memcmp(p + 4, "JHDR", 4) == 0;
        if (header && length >= 8) {
            const std::uint64_t pixels = std::uint64_t(Be32(p + 8)) * Be32(p + 12);
            largest = std::max(largest, std::int64_t(std::min<std::uint64_t>(
                                            pixels, std::numeric_limits<std::int64_t>::max())));
        }
        pos += std::size_t(length) + 12;
    }
    return largest;
}

enum class TPngWalk { NotPng, Whole, NoEndChunk, ChunkPastEnd };

// libpng allocates a chunk whole, at the length the chunk declares, before it reads it: a few
// hundred bytes could ask for gigabytes. No chunk can be longer than what is left of the file, so
// a PNG whose chunk says otherwise (cut short, or lying) is refused before libpng sees it.
TPngWalk WalkPng(TByteView file) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.Size < 8 || std::memcmp(file.Data, kSignature, 8) != 0) return TPngWalk::NotPng;
    for (std::size_t pos = 8; file.Size - pos >= 8;) {
        const std::uint8_t* p = file.Data + pos;
        if (std::memcmp(p + 4, "IEND", 4) == 0) return TPngWalk::Whole;
        const std::uint64_t length =
            (std::uint64_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        if (length + 12 > file.Size - pos) return TPngWalk::ChunkPastEnd;
        pos += std::size_t(length) + 12;
    }
    return TPngWalk::NoEndChunk;
}

bool PngChunksFit(TPngWalk walk, QString& error) {
    if (walk != TPngWalk::ChunkPastEnd) return true;
    error = DamagedText(QStringLiteral("the PNG file ends inside a chunk"));
    return false;
}

// A PNG or TIFF cut short, which Qt's readers may decode in part and call the picture: the
// reason, or empty when the file is whole.
QString CutShort(TByteView file, TPngWalk walk) {
    if (walk == TPngWalk::NoEndChunk)
        return DamagedText(QStringLiteral("the PNG file ends before its end chunk"));
    if (walk == TPngWalk::NotPng && TiffDataPastEnd(file))
        return DamagedText(QStringLiteral("the TIFF file ends inside its picture data"));
    return {};
}

// Why Qt gave no picture of a size it knew: its own allocation limit, or memory it could not
// have, is the machine's lack, not the file's fault.
QString ReadFailure(const QImageReader& reader, const QSize& size) {
    // Qt's PNM reader may answer with a format it never set: taken as a number, only a known
    // one counts.
    const int known = static_cast<int>(reader.imageFormat());
    const QImage::Format format = known > QImage::Format_Invalid && known < QImage::NImageFormats
                                      ? static_cast<QImage::Format>(known)
                                      : QImage::Format_ARGB32;
    QImage probe;
    if (!size.isEmpty() && !QImageIOHandler::allocateImage(size, format, &probe))
        return NotEnoughMemoryText();
    return reader.errorString();
}

// Qt's GIF reader may not tell a damaged file's size before decoding it, and then draws on a
// canvas of the logical screen's size, a side of which comes from a frame's place and size when
// the screen's is empty: the largest canvas these can make, walking the blocks as far as they
// are whole.
std::int64_t GifDeclaredPixels(TByteView file) {
    if (file.Size < 13 ||
        (std::memcmp(file.Data, "GIF87a", 6) != 0 && std::memcmp(file.Data, "GIF89a", 6) != 0))
        return 0;
    const auto tableBytes = [](std::uint8_t flags) {
        return (flags & 0x80) ? std::size_t(3) << ((flags & 7) + 1) : std::size_t(0);
    };
    const std::int64_t screenW = Le16(file.Data + 6), screenH = Le16(file.Data + 8);
    std::int64_t largest = screenW * screenH;
    TByteCursor r(file);
    if (!r.Seek(13 + tableBytes(file.Data[10]))) return largest;
    std::uint8_t block = 0;
    while (r.U8(block) && block != 0x3B) {
        if (block == 0x2C) {
            std::uint16_t left = 0, top = 0, w = 0, h = 0;
            std::uint8_t flags = 0, codeSize = 0;
            if (!r.Le16(left) || !r.Le16(top) || !r.Le16(w) || !r.Le16(h) || !r.U8(flags) ||
                !r.Skip(tableBytes(flags)) || !r.U8(codeSize))
                break;
            const std::int64_t canvasW = std::max<std::int64_t>(screenW, left + w);
            const std::int64_t canvasH = std::max<std::int64_t>(screenH, top + h);
            largest = std::max(largest, canvasW * canvasH);
        } else if (block != 0x21 || !r.Skip(1)) {
            break;
        }
        std::uint8_t length = 0;  // the data sub-blocks, up to an empty one
        while (r.U8(length) && length != 0 && r.Skip(length)) {
        }
    }
    return largest;
}

// Stored size turned as the file's orientation turns it.
QSize UprightSize(const QImageReader& reader) {
    const QSize stored = reader.size();
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)
               ? stored.transposed()
               : stored;
}

void CopyPixels(const QImage& argb, TBitmap32& out) {
    out.SetSize(argb.width(), argb.height());
    const std::size_t rowBytes = std::size_t(argb.width()) * sizeof(TColor32);
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(out.ScanLine(y), argb.constScanLine(y), rowBytes);
}

// The bitmap's pixels as a QImage that shares them (no copy); Format_RGB32 ignores the alpha.
QImage View(const TBitmap32& bitmap, QImage::Format format) {
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                  qsizetype(bitmap.Width()) * 4, format);
}

bool IsOpaque(const TBitmap32& bitmap) {
    const TColor32* p = bitmap.Bits();
    const std::size_t n = std::size_t(bitmap.Width()) * std::size_t(bitmap.Height());
    TColor32 all = 0xFF000000u;
    for (std::size_t i = 0; i < n; ++i) all &= p[i];
    return all == 0xFF000000u;
}

// Qt's PNG writer takes its compression on a 0-100 scale and uses zlib level value * 9 / 91.
int PngCompressionOption(int zlibLevel) {
    return (zlibLevel * 91 + 8) / 9;
}

bool IsPng(const QString& ext) {
    return ext == QLatin1String(".png");
}
bool IsBmp(const QString& ext) {
    return ext == QLatin1String(".bmp");
}
bool IsTiff(const QString& ext) {
    return ext == QLatin1String(".tif") || ext == QLatin1String(".tiff");
}

}  // namespace

TQtImageReader::TQtImageReader() {
    // Qt refuses pictures above 256 MB of pixels by default; our own limit is MaxPixels,
    // checked before every decode, at up to 8 bytes a pixel for 16-bit formats.
    QImageReader::setAllocationLimit(int(MaxPicturePixels * 8 / (std::int64_t(1024) * 1024)));
}

bool TQtImageReader::Accepts(const QString&, TByteView head) const {
    TByteViewDevice device(head);
    return !QImageReader::imageFormat(device.Device()).isEmpty();
}

bool TQtImageReader::ReadSize(TByteView file, const QString& lowerExt, QSize& size,
                              QString& error) {
    const TPngWalk walk = WalkPng(file);
    if (!PngChunksFit(walk, error)) return false;
    TByteViewDevice device(file);
    QImageReader reader(device.Device(), FormatForExtension(lowerExt));
    reader.setDecideFormatFromContent(true);
    const QSize found = UprightSize(reader);
    if (!found.isValid()) {
        // Qt says no more than "Unknown error" for a file cut before its size could be read.
        const QString cut = CutShort(file, walk);
        error = cut.isEmpty() ? reader.errorString() : cut;
        return false;
    }
    size = found;
    return true;
}

bool TQtImageReader::Read(TByteView file, const QString& lowerExt, const TDecodeOptions& options,
                          TBitmap32& out, TPictureMetadata& meta, QString& error) {
    const TPngWalk walk = WalkPng(file);
    if (!PngChunksFit(walk, error)) return false;
    const QString cut = CutShort(file, walk);
    if (!cut.isEmpty() && !options.AcceptDamaged) {
        error = cut;
        return false;
    }
    TByteViewDevice device(file);
    QImageReader reader(device.Device(), FormatForExtension(lowerExt));
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::int64_t(size.width()) * size.height() > options.MaxPixels) {
        error = QStringLiteral("picture too large (%1 x %2)").arg(size.width()).arg(size.height());
        return false;
    }
    // Even a blank picture does not compress beyond this ratio in PNG, GIF or TIFF.
    constexpr std::int64_t kMaxPixelsPerByte = 65536;
    const std::int64_t declared = size.isValid() ? std::int64_t(size.width()) * size.height() : 0;
    const std::int64_t headerPixels =
        std::max(PngFamilyHeaderPixels(file), GifDeclaredPixels(file));
    if (headerPixels > options.MaxPixels ||
        IsDecompressionBomb(headerPixels, file.Size, kMaxPixelsPerByte)) {
        error = QStringLiteral("picture of %1 pixels declared by a file of %2 bytes")
                    .arg(headerPixels)
                    .arg(qulonglong(file.Size));
        return false;
    }
    if (IsDecompressionBomb(declared, file.Size, kMaxPixelsPerByte)) {
        error = QStringLiteral("picture of %1 x %2 declared by a file of %3 bytes")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(qulonglong(file.Size));
        return false;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        error = cut.isEmpty() ? ReadFailure(reader, size) : cut;
        return false;
    }
    image.convertTo(QImage::Format_ARGB32);
    if (image.isNull()) {
        error = NotEnoughMemoryText();
        return false;
    }
    CopyPixels(image, out);
    if (options.WantMetadata) ReadMetadataWithLibrary(file, meta);
    error = cut;  // a picture decoded from a cut file is damaged
    return true;
}

// Formats written through Qt beside PNG, BMP and TIFF: the writer's format name per extension.
QByteArray OtherQtFormat(const QString& ext) {
    if (ext == QLatin1String(".webp")) return "webp";
    if (ext == QLatin1String(".ico")) return "ico";
    if (ext == QLatin1String(".ppm")) return "ppm";
    if (ext == QLatin1String(".pgm")) return "pgm";
    if (ext == QLatin1String(".pbm")) return "pbm";
    return {};
}

// Formats without room for EXIF, XMP or ICC.
bool CarriesNoMetadata(const QString& ext) {
    return IsBmp(ext) || ext == QLatin1String(".ico") || ext == QLatin1String(".ppm") ||
           ext == QLatin1String(".pgm") || ext == QLatin1String(".pbm");
}

// An icon entry holds at most 256 x 256 pixels; a larger one would be a damaged file.
constexpr int kMaxIconSide = 256;

bool TQtImageWriter::Accepts(const QString& lowerExt) const {
    return IsPng(lowerExt) || IsBmp(lowerExt) || IsTiff(lowerExt) ||
           !OtherQtFormat(lowerExt).isEmpty();
}

bool TQtImageWriter::Encode(const TBitmap32& bitmap, const QString& lowerExt, int dpi,
                            const TPictureMetadata* meta, QByteArray& out, QString& error) {
    if (bitmap.Empty()) {
        error = QStringLiteral("the picture is empty");
        return false;
    }
    if (lowerExt == QLatin1String(".ico") &&
        (bitmap.Width() > kMaxIconSide || bitmap.Height() > kMaxIconSide)) {
        error = QStringLiteral("an icon holds at most %1 x %1 pixels").arg(kMaxIconSide);
        return false;
    }
    // BMP carries no alpha (Qt writes 24-bit colour from a 32-bit picture), and a fully opaque
    // picture needs no alpha channel in PNG or TIFF: a quarter less data to compress and write.
    // Either way the same pixels are seen without their alpha byte, without a copy.
    const bool withAlpha = !IsBmp(lowerExt) && !IsOpaque(bitmap);
    QImage image = View(bitmap, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (dpi > 0) {
        const int dpm = int(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }
    QByteArray encoded;
    // Uncompressed results are as large as their pixels: one allocation instead of a growing
    // buffer that copies itself (and briefly needs twice the room) each time it doubles.
    if (!IsPng(lowerExt)) encoded.reserve(image.sizeInBytes() + 65536);
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray format = IsPng(lowerExt)    ? QByteArray("png")
                              : IsBmp(lowerExt)  ? QByteArray("bmp")
                              : IsTiff(lowerExt) ? QByteArray("tiff")
                                                 : OtherQtFormat(lowerExt);
    QImageWriter writer(&buffer, format);
    if (IsPng(lowerExt)) writer.setCompression(PngCompressionOption(kPngCompression));
    if (format == "webp") writer.setQuality(kWebpQuality);
    if (IsTiff(lowerExt)) writer.setCompression(0);  // uncompressed
    if (!writer.write(image)) {
        error = writer.errorString();
        return false;
    }
    buffer.close();
    if (meta && !meta->IsEmpty() && !CarriesNoMetadata(lowerExt)) {
        // The picture matters more than its metadata: on failure it is written without.
        QByteArray withMeta = encoded;
        QString metaError;
        if (EmbedMetadataWithLibrary(
                withMeta, MetadataForWriting(*meta, QSize(bitmap.Width(), bitmap.Height())),
                metaError))
            encoded = std::move(withMeta);
    }
    out = std::move(encoded);
    return true;
}
