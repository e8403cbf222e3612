#include "TWebpReader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include "TFormatBytes.h"
#include "TMetadataIO.h"
#include "TOrientation.h"

namespace {

constexpr std::size_t kRiffHeader = 12;
constexpr std::uint8_t kExifFlag = 0x08;

// 30 bytes cover the RIFF header, the VP8X chunk header, its flag byte at offset 20 and the canvas
// size at offsets 24 to 29.
bool IsExtendedWithExif(TByteView head) {
    return head.Size >= 30 && std::memcmp(head.Data, "RIFF", 4) == 0 &&
           std::memcmp(head.Data + 8, "WEBPVP8X", 8) == 0 && (head.Data[20] & kExifFlag);
}

// The canvas size of the VP8X chunk, as stored.
QSize StoredSize(TByteView file) {
    const std::uint8_t* p = file.Data + 24;
    // Each side is 24-bit little-endian minus one: bytes FF 00 00 give 256.
    const int w = 1 + int(p[0] | (p[1] << 8) | (p[2] << 16));
    const int h = 1 + int(p[3] | (p[4] << 8) | (p[5] << 16));
    return QSize(w, h);
}

// The EXIF chunk's TIFF block (a leading "Exif\0\0", which some writers add, removed).
QByteArray ExifChunk(TByteView file) {
    TByteCursor c(file);
    c.Seek(kRiffHeader);
    // Each chunk takes at least 8 bytes, so the walk ends with the file.
    while (c.Remaining() >= 8) {
        const std::uint8_t* fourcc = c.Take(4);
        std::uint32_t size = 0;
        c.Le32(size);
        const std::uint8_t* data = c.Take(size);
        // A chunk whose size runs past the file ends the walk.
        if (!data) break;
        if (std::memcmp(fourcc, "EXIF", 4) == 0) {
            QByteArray exif(reinterpret_cast<const char*>(data), qsizetype(size));
            if (exif.startsWith(QByteArray("Exif\0\0", 6))) exif.remove(0, 6);
            return exif;
        }
        // Chunks are padded to an even size; an odd size skips one pad byte.
        c.Skip(size & 1u);
    }
    return {};
}

}  // namespace

bool TWebpReader::Accepts(const QString&, TByteView head) const {
    // Qt must also offer a WebP plugin, since the pixels come from it.
    return IsExtendedWithExif(head) && QImageReader::supportedImageFormats().contains("webp");
}

bool TWebpReader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    if (!IsExtendedWithExif(file)) {
        error = QStringLiteral("not a WebP file");
        return false;
    }
    size = OrientedSize(StoredSize(file), ExifOrientation(ExifChunk(file)));
    return true;
}

bool TWebpReader::Read(TByteView file, const QString&, const TDecodeOptions& options,
                       TBitmap32& out, TPictureMetadata& meta, QString& error) {
    if (!IsExtendedWithExif(file)) {
        error = QStringLiteral("not a WebP file");
        return false;
    }
    const QSize stored = StoredSize(file);
    // The stored canvas is checked before anything is decoded.
    if (!CheckPictureSize(stored.width(), stored.height(), options.MaxPixels, error)) return false;
    // fromRawData wraps the file without copying, so the bytes must stay valid while the reader
    // works.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(file.Data), qsizetype(file.Size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "webp");
    // ApplyOrientation turns the picture below, so Qt's own transform is turned off to avoid
    // turning it twice.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        error = reader.errorString();
        return false;
    }
    image.convertTo(QImage::Format_ARGB32);
    TBitmap32 picture(image.width(), image.height());
    // Rows are copied one at a time because QImage rows may be padded past width times 4 bytes.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.ScanLine(y), image.constScanLine(y), std::size_t(image.width()) * 4);
    ApplyOrientation(picture, ExifOrientation(ExifChunk(file)));
    out = std::move(picture);
    if (options.WantMetadata) ReadMetadataWithLibrary(file, meta);
    return true;
}
