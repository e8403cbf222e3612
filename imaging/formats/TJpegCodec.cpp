/*
 * Reads and writes JPEG through TurboJPEG. ReadHeader takes the size and colour space from the
 * library, takes the metadata and the Adobe flag from the marker walk, and the orientation from
 * EXIF. Read picks a scaling factor from the hints and checks the scaled pixel count against the
 * limit and the file size. It then decodes to BGRA, or to a CMYK buffer converted afterwards,
 * turns the result upright and hands over the metadata. The writer compresses BGRA rows at 4:2:0
 * and kQuality, then inserts the metadata segments and dpi into the encoder's output.
 */
#include "TJpegCodec.h"

#include <turbojpeg.h>

#include <bit>
#include <memory>
#include <vector>

#include "TJpegMarkers.h"
#include "TMetadataIO.h"
#include "TOrientation.h"

static_assert(std::endian::native == std::endian::little,
              "TColor32 rows are handed to the codec as B, G, R, A bytes");

namespace {

struct TTurboDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TTurboHandle = std::unique_ptr<void, TTurboDeleter>;

struct TTurboBufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

QString TurboError(void* handle) {
    return QString::fromUtf8(tjGetErrorStr2(handle));
}

struct TJpegHeader {
    int Width = 0;
    int Height = 0;
    int Colorspace = TJCS_RGB;
    TJpegHeaderInfo Info;
    int Orientation = kOrientationUpright;
};

bool ReadHeader(void* handle, TByteView file, TJpegHeader& header, QString& error) {
    // The library takes the size as unsigned long, which may be 32 bits wide.
    if (file.Size > 0xFFFFFFFFu) {
        error = QStringLiteral("JPEG file too large");
        return false;
    }
    // The marker walk's metadata is gathered even if the library then rejects the header.
    ReadJpegHeaderInfo(file, header.Info);
    int subsampling = 0;
    if (tjDecompressHeader3(handle, file.Data, static_cast<unsigned long>(file.Size), &header.Width,
                            &header.Height, &subsampling, &header.Colorspace) != 0) {
        error = TurboError(handle);
        return false;
    }
    header.Orientation = ExifOrientation(header.Info.Meta.Exif);
    return true;
}

// TJSCALED rounds up: 1001 pixels at 1/8 gives 126.
int Scaled(int size, tjscalingfactor f) {
    return TJSCALED(size, f);
}

// The smallest reduced scale whose upright result still covers hintW x hintH.
tjscalingfactor ChooseScale(const TJpegHeader& h, const TDecodeOptions& options) {
    tjscalingfactor best{1, 1};
    if (options.HintWidth <= 0 || options.HintHeight <= 0) return best;
    // The hint is given for the upright picture, while scaling applies to the stored one, so it
    // goes through OrientedSize first.
    const QSize hint = OrientedSize(QSize(options.HintWidth, options.HintHeight), h.Orientation);
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom) continue;  // never enlarge
        const int w = Scaled(h.Width, f), hh = Scaled(h.Height, f);
        // Example: 4000 x 3000 with hint 800 x 600 keeps 1/4 (1000 x 750) over 1/8 (500 x 375),
        // which would not cover it.
        if (w >= hint.width() && hh >= hint.height() && w < Scaled(h.Width, best)) best = f;
    }
    return best;
}

// A product of two 0..255 values divided by 255, rounded: 255 * 255 gives 255.
inline std::uint8_t Mul255(unsigned a, unsigned b) {
    return std::uint8_t((a * b + 127) / 255);
}

// Four-component data to RGB; Adobe's writers store the inks inverted (0 = full ink).
void CmykToBitmap(const std::vector<std::uint8_t>& cmyk, bool inverted, TBitmap32& out) {
    const std::uint8_t* p = cmyk.data();
    TColor32* d = out.Bits();
    const std::size_t n = std::size_t(out.Width()) * std::size_t(out.Height());
    for (std::size_t i = 0; i < n; ++i, p += 4) {
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        // Plain inks are flipped to the amount of light left, so full cyan with no black gives red
        // 0.
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        d[i] = Color32(Mul255(c, k), Mul255(m, k), Mul255(y, k));
    }
}

// The decoder's words for a failed call. Running out of memory is said in our words, since
// that is what the user can act on.
QString DecodeError(void* handle) {
    // Recognised by the library's message text.
    QString words = TurboError(handle);
    if (words.contains(QLatin1String("Insufficient memory")) ||
        words.contains(QLatin1String("Memory allocation failure")))
        return NotEnoughMemoryText();
    return words;
}

bool Decode(void* handle, TByteView file, const TJpegHeader& h, tjscalingfactor scale,
            bool acceptDamaged, TBitmap32& out, QString& error) {
    const int w = Scaled(h.Width, scale), hh = Scaled(h.Height, scale);
    // The decoder writes every pixel, also of a truncated stream (the rest comes out grey).
    out.SetSizeForOverwrite(w, hh);
    const bool fourComponents = h.Colorspace == TJCS_CMYK || h.Colorspace == TJCS_YCCK;
    std::vector<std::uint8_t> cmyk;
    unsigned char* target = reinterpret_cast<unsigned char*>(out.Bits());
    if (fourComponents) {
        // Four-component output goes to its own 4-bytes-per-pixel buffer and is converted into out
        // afterwards.
        cmyk.resize(std::size_t(w) * std::size_t(hh) * 4);
        target = cmyk.data();
    }
    // The decoder's warnings (a stream that ends early, corrupt data) mean a damaged picture
    // whose rest it makes up; unless that is wanted, the first one stops the work.
    const int flags = acceptDamaged ? 0 : TJFLAG_STOPONWARNING;
    const int rc = tjDecompress2(handle, file.Data, static_cast<unsigned long>(file.Size), target,
                                 w, 0, hh, fourComponents ? TJPF_CMYK : TJPF_BGRA, flags);
    // Only a warning-level failure counts as damage; any other error is a plain failure.
    const bool damaged = rc != 0 && tjGetErrorCode(handle) == TJERR_WARNING;
    // The error text is set even when damage is accepted, so the caller still learns of it while
    // the call returns true.
    if (rc != 0) error = damaged ? DamagedText(TurboError(handle)) : DecodeError(handle);
    if (rc != 0 && !(damaged && acceptDamaged)) return false;
    if (fourComponents) CmykToBitmap(cmyk, h.Info.Adobe, out);
    return true;
}

}  // namespace

bool TJpegReader::Accepts(const QString& lowerExt, TByteView head) const {
    if (lowerExt == QLatin1String(".mask")) return true;
    return head.Size >= 3 && head.Data[0] == 0xFF && head.Data[1] == 0xD8 && head.Data[2] == 0xFF;
}

bool TJpegReader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    TTurboHandle handle(tjInitDecompress());
    TJpegHeader header;
    if (!handle || !ReadHeader(handle.get(), file, header, error)) return false;
    // The size is reported upright, after the EXIF orientation.
    size = OrientedSize(QSize(header.Width, header.Height), header.Orientation);
    return true;
}

bool TJpegReader::Read(TByteView file, const QString&, const TDecodeOptions& options,
                       TBitmap32& out, TPictureMetadata& meta, QString& error) {
    TTurboHandle handle(tjInitDecompress());
    if (!handle) {
        error = QStringLiteral("cannot start the JPEG decoder");
        return false;
    }
    TJpegHeader header;
    if (!ReadHeader(handle.get(), file, header, error)) return false;
    const tjscalingfactor scale = ChooseScale(header, options);
    // Checked on the scaled size, so a hint can bring a large picture under MaxPixels.
    if (std::int64_t(Scaled(header.Width, scale)) * Scaled(header.Height, scale) >
        options.MaxPixels) {
        error = QStringLiteral("picture too large (%1 x %2)").arg(header.Width).arg(header.Height);
        return false;
    }
    // A blank baseline JPEG still spends about a byte per few hundred pixels; a truncated
    // stream, which decodes with the rest grey, must not make a small file a huge picture.
    constexpr std::int64_t kMaxPixelsPerByte = 4096;
    const std::int64_t pixels =
        std::int64_t(Scaled(header.Width, scale)) * Scaled(header.Height, scale);
    if (IsDecompressionBomb(pixels, file.Size, kMaxPixelsPerByte)) {
        error = QStringLiteral("picture of %1 x %2 declared by a file of %3 bytes")
                    .arg(header.Width)
                    .arg(header.Height)
                    .arg(qulonglong(file.Size));
        return false;
    }
    TBitmap32 decoded;
    if (!Decode(handle.get(), file, header, scale, options.AcceptDamaged, decoded, error))
        return false;
    // Turned upright after decoding, at the scaled size.
    ApplyOrientation(decoded, header.Orientation);
    out = std::move(decoded);
    meta = header.Info.Meta;
    return true;
}

bool TJpegWriter::Accepts(const QString& lowerExt) const {
    return lowerExt == QLatin1String(".jpg") || lowerExt == QLatin1String(".jpeg") ||
           lowerExt == QLatin1String(".jpe") || lowerExt == QLatin1String(".jfif");
}

bool TJpegWriter::Encode(const TBitmap32& bitmap, const QString&, int dpi,
                         const TPictureMetadata* meta, QByteArray& out, QString& error) {
    if (bitmap.Empty()) {
        error = QStringLiteral("the picture is empty");
        return false;
    }
    TTurboHandle handle(tjInitCompress());
    if (!handle) {
        error = QStringLiteral("cannot start the JPEG encoder");
        return false;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means tightly packed rows; the BGRA order relies on the little-endian check
    // above.
    const int rc = tjCompress2(handle.get(), reinterpret_cast<const unsigned char*>(bitmap.Bits()),
                               bitmap.Width(), 0, bitmap.Height(), TJPF_BGRA, &buffer, &size,
                               TJSAMP_420, kQuality, 0);
    // Ownership is taken before rc is checked, so the buffer is freed on failure too.
    std::unique_ptr<unsigned char, TTurboBufferDeleter> owned(buffer);
    if (rc != 0) {
        error = TurboError(handle.get());
        return false;
    }
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
    QByteArray segments;
    if (meta)
        segments =
            JpegMetadataSegments(MetadataForWriting(*meta, QSize(bitmap.Width(), bitmap.Height())));
    // With no meta the segments are empty, but the dpi is still written.
    if (!InsertJpegSegments(jpeg, segments, dpi)) {
        error = QStringLiteral("unexpected JPEG encoder output");
        return false;
    }
    out = std::move(jpeg);
    return true;
}
