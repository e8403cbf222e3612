/*
 * Reads, adapts and embeds picture metadata (EXIF, IPTC, XMP, ICC) through the exiv2 library,
 * working only on in-memory buffers. Each public function first calls PrepareLibrary, so the XMP
 * toolkit is initialised once, with a mutex-backed lock, before any thread parses XMP.
 * ReadMetadataWithLibrary pulls the blocks out of a file. MetadataForWriting turns them into
 * blocks for an upright RGB result, and EmbedMetadataWithLibrary writes those into an already
 * encoded file and reads back the rewritten bytes. Library exceptions become false, an error text
 * or a cleared block.
 */
#include "TMetadataIO.h"

#include <QRegularExpression>
#include <exception>
#include <mutex>

// The metadata library's API hands out std::auto_ptr.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

using TImagePtr = Exiv2::Image::AutoPtr;

// Lock callback handed to the XMP toolkit: the opaque pointer is the mutex that PrepareLibrary
// passes in, and `lock` chooses between locking and unlocking it.
void LockXmpToolkit(void* mutex, bool lock) {
    auto* m = static_cast<std::mutex*>(mutex);
    if (lock)
        m->lock();
    else
        m->unlock();
}

// Once per process, before the first use: the XMP toolkit must be set up before several
// threads (the batch runs photos in parallel) parse XMP, and its namespace registry needs a
// lock. The library's warnings about odd files would go to stderr; the loader reports itself.
void PrepareLibrary() {
    static std::mutex xmpMutex;
    // A function-local static is initialised exactly once, even when several threads arrive
    // together, and the others wait until it is done. So muting the log and initialising the
    // parser finish before any caller gets past this line.
    static const bool ready = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return Exiv2::XmpParser::initialize(LockXmpToolkit, &xmpMutex);
    }();
    (void)ready;
}

TImagePtr OpenInMemory(const std::uint8_t* data, std::size_t size) {
    return Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(data), long(size));
}

QByteArray FromBlob(const Exiv2::Blob& blob) {
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

QByteArray FromDataBuf(const Exiv2::DataBuf& buf) {
    return QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_));
}

// Tags of IFD0 that describe how a TIFF file stores its raster (and blocks that TIFF files
// keep there for other metadata or for layers). They are no metadata of the picture: carried
// into a result they would describe a raster that is not there.
bool IsRasterTag(std::uint16_t tag) {
    switch (tag) {
        case 0x00FE:
        case 0x00FF:
        case 0x0100:
        case 0x0101:
        case 0x0102:
        case 0x0103:
        case 0x0106:
        case 0x0107:
        case 0x0108:
        case 0x0109:
        case 0x010A:
        case 0x0111:
        case 0x0115:
        case 0x0116:
        case 0x0117:
        case 0x0118:
        case 0x0119:
        case 0x011C:
        case 0x0120:
        case 0x0121:
        case 0x0122:
        case 0x0123:
        case 0x0124:
        case 0x0125:
        case 0x013D:
        case 0x0140:
        case 0x0142:
        case 0x0143:
        case 0x0144:
        case 0x0145:
        case 0x014A:
        case 0x014C:
        case 0x0152:
        case 0x0153:
        case 0x0154:
        case 0x0155:
        case 0x015B:
        case 0x0200:
        case 0x0201:
        case 0x0202:
        case 0x0203:
        case 0x0205:
        case 0x0206:
        case 0x0207:
        case 0x0208:
        case 0x0209:
        case 0x0211:
        case 0x0212:
        case 0x0214:
        case 0x02BC:
        case 0x83BB:
        case 0x8649:
        case 0x8773:
        case 0x935C:
            return true;
        default:
            return false;
    }
}

void EraseRasterTags(Exiv2::ExifData& exif) {
    // erase returns the iterator after the removed entry, so the loop advances only when nothing
    // was erased. Incrementing after an erase would skip a tag.
    for (auto it = exif.begin(); it != exif.end();) {
        // Only the Image group (IFD0) is checked, so the same tag numbers in other groups are
        // kept.
        if (it->groupName() == "Image" && IsRasterTag(it->tag()))
            it = exif.erase(it);
        else
            ++it;
    }
}

QByteArray ExifBlock(const Exiv2::ExifData& exif, Exiv2::ByteOrder order) {
    // No entries give an empty block rather than a bare header, so callers can test isEmpty.
    if (exif.empty()) return {};
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, exif);
    return FromBlob(blob);
}

void SetIfPresent(Exiv2::ExifData& exif, const char* key, std::uint32_t value) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end()) return;
    // The entry keeps its stored type: a SHORT tag gets a 16-bit value and any other a 32-bit one.
    // A tag that is absent is not added.
    if (it->typeId() == Exiv2::unsignedShort)
        *it = std::uint16_t(value);
    else
        *it = value;
}

// For example, a photo stored as 6000x4000 with orientation 6 and written upright as 4000x6000
// gets Orientation 1, PixelXDimension 4000 and PixelYDimension 6000, as far as those tags already
// exist. The thumbnail and the raster tags are dropped.
QByteArray UprightExif(const QByteArray& block, QSize size) {
    Exiv2::ExifData exif;
    const auto order = Exiv2::ExifParser::decode(
        exif, reinterpret_cast<const Exiv2::byte*>(block.constData()), std::uint32_t(block.size()));
    // A block the decoder cannot read yields no entries, and then no EXIF is written at all.
    if (exif.empty()) return {};
    Exiv2::ExifThumb(exif).erase();
    EraseRasterTags(exif);
    SetIfPresent(exif, "Exif.Image.Orientation", 1);
    SetIfPresent(exif, "Exif.Photo.PixelXDimension", std::uint32_t(size.width()));
    SetIfPresent(exif, "Exif.Photo.PixelYDimension", std::uint32_t(size.height()));
    // When the decoder found no byte order, the block is encoded little-endian.
    return ExifBlock(exif, order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order);
}

QByteArray UprightXmp(const QByteArray& xmp) {
    // The substring test skips the regex pass and the UTF-8 round trip for packets that never
    // mention orientation.
    if (!xmp.contains("Orientation")) return xmp;
    // Matches both the attribute form (tiff:Orientation="6") and the element form
    // (<tiff:Orientation>6), capturing only the digits. Only group 1 is replaced, so the
    // surrounding syntax stays as it was.
    static const QRegularExpression orientation(
        QStringLiteral(R"((?:tiff:Orientation\s*=\s*["']|<tiff:Orientation>\s*)(\d+))"));
    QString text = QString::fromUtf8(xmp);
    QList<QRegularExpressionMatch> matches;
    for (auto it = orientation.globalMatch(text); it.hasNext();) matches.append(it.next());
    // Back to front, so that earlier positions stay valid.
    for (auto m = matches.crbegin(); m != matches.crend(); ++m)
        text.replace(m->capturedStart(1), m->capturedLength(1), QStringLiteral("1"));
    return text.toUtf8();
}

// The data colour space field of the ICC profile header says "RGB ".
bool IsRgbProfile(const QByteArray& icc) {
    // A profile shorter than the 128-byte header counts as not RGB, so MetadataForWriting drops
    // it.
    return icc.size() >= 128 && icc.mid(16, 4) == "RGB ";
}

}  // namespace

bool ReadMetadataWithLibrary(TByteView file, TPictureMetadata& meta) {
    PrepareLibrary();
    try {
        TImagePtr image = OpenInMemory(file.Data, file.Size);
        if (!image.get()) return false;
        image->readMetadata();
        TPictureMetadata found;
        // Raster tags go before encoding, so the strip and tile layout of a TIFF source never
        // enters the EXIF block.
        EraseRasterTags(image->exifData());
        // Any order other than big-endian, an invalid one included, is encoded little-endian.
        found.Exif = ExifBlock(image->exifData(), image->byteOrder() == Exiv2::bigEndian
                                                      ? Exiv2::bigEndian
                                                      : Exiv2::littleEndian);
        if (!image->iptcData().empty())
            found.Iptc = FromDataBuf(Exiv2::IptcParser::encode(image->iptcData()));
        found.Xmp = QByteArray::fromStdString(image->xmpPacket());
        if (image->iccProfileDefined()) found.Icc = FromDataBuf(*image->iccProfile());
        // `meta` is assigned only after every block was read. On an exception it is left
        // untouched.
        meta = found;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TPictureMetadata MetadataForWriting(const TPictureMetadata& meta, QSize size) {
    PrepareLibrary();
    TPictureMetadata out = meta;
    // Results are RGB: a profile of another colour space (CMYK, grey) would mislead every reader.
    if (!IsRgbProfile(meta.Icc)) out.Icc.clear();
    out.Xmp = UprightXmp(meta.Xmp);
    if (meta.Exif.isEmpty()) return out;
    // Decoding a damaged block can throw, so this is guarded separately and only the EXIF is lost.
    try {
        out.Exif = UprightExif(meta.Exif, size);
    } catch (const std::exception&) {
        out.Exif.clear();  // a block we cannot parse would carry a wrong orientation
    }
    return out;
}

bool EmbedMetadataWithLibrary(QByteArray& encoded, const TPictureMetadata& meta, QString& error) {
    PrepareLibrary();
    try {
        TImagePtr image = OpenInMemory(reinterpret_cast<const std::uint8_t*>(encoded.constData()),
                                       encoded.size());
        if (!image.get()) return false;
        image->readMetadata();
        // Only non-empty blocks replace what the encoded file already holds; for an empty one, the
        // file keeps whatever metadata it had.
        if (!meta.Exif.isEmpty()) {
            Exiv2::ExifData exif;
            Exiv2::ExifParser::decode(exif,
                                      reinterpret_cast<const Exiv2::byte*>(meta.Exif.constData()),
                                      std::uint32_t(meta.Exif.size()));
            image->setExifData(exif);
        }
        if (!meta.Iptc.isEmpty()) {
            Exiv2::IptcData iptc;
            Exiv2::IptcParser::decode(iptc,
                                      reinterpret_cast<const Exiv2::byte*>(meta.Iptc.constData()),
                                      std::uint32_t(meta.Iptc.size()));
            image->setIptcData(iptc);
        }
        if (!meta.Xmp.isEmpty()) {
            // Tells the library to write the packet string as given instead of regenerating it
            // from parsed XMP data. It has to be set before writeMetadata.
            image->writeXmpFromPacket(true);
            image->setXmpPacket(meta.Xmp.toStdString());
        }
        if (!meta.Icc.isEmpty()) {
            Exiv2::DataBuf icc(reinterpret_cast<const Exiv2::byte*>(meta.Icc.constData()),
                               long(meta.Icc.size()));
            image->setIccProfile(icc, false);
        }
        // writeMetadata rewrites the image through its in-memory io. The io is then reopened and
        // read in full to obtain the new file bytes.
        image->writeMetadata();

        Exiv2::BasicIo& io = image->io();
        // An io that fails to open returns false without setting `error`.
        if (io.open() != 0) return false;
        const Exiv2::DataBuf data = io.read(long(io.size()));
        io.close();
        encoded = FromDataBuf(data);
        return true;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
}
