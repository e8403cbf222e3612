/*
 * Encodes a bitmap as HEIF with HEVC, or as AVIF with AV1, through libheif. The extension picks
 * the format; an encoder for it is set to kQuality. The bitmap is copied into an interleaved 8-bit
 * image that has an alpha channel only when HasTransparency reports one. The ICC profile is
 * attached to the image before encoding, EXIF and XMP to the handle the encoding returns, and the
 * context is then written into a QByteArray through a writer callback. out is replaced only after
 * every step succeeded.
 */
#include "THeifWriter.h"

#include <libheif/heif.h>

#include <memory>

#include "TMetadataIO.h"
#include "TWriterSupport.h"

namespace {

struct TContextDeleter {
    void operator()(heif_context* p) const { heif_context_free(p); }
};
struct TEncoderDeleter {
    void operator()(heif_encoder* p) const { heif_encoder_release(p); }
};
struct TImageDeleter {
    void operator()(heif_image* p) const { heif_image_release(p); }
};
struct THandleDeleter {
    void operator()(heif_image_handle* p) const { heif_image_handle_release(p); }
};

// Only .avif selects AV1; .heic and .heif both use HEVC.
bool IsAvif(const QString& lowerExt) {
    return lowerExt == QLatin1String(".avif");
}

bool Failed(const heif_error& e, QString& error, const char* what) {
    if (e.code == heif_error_Ok) return false;
    error = QString::fromUtf8(what);
    if (e.message && *e.message) error += QStringLiteral(": ") + QString::fromUtf8(e.message);
    return true;
}

// Returns null when the plane cannot be added or found, and the caller reports it as a failed
// preparation.
std::unique_ptr<heif_image, TImageDeleter> MakeImage(const TBitmap32& bitmap, bool alpha) {
    heif_image* raw = nullptr;
    heif_image_create(bitmap.Width(), bitmap.Height(), heif_colorspace_RGB,
                      alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &raw);
    std::unique_ptr<heif_image, TImageDeleter> image(raw);
    if (!image || heif_image_add_plane(image.get(), heif_channel_interleaved, bitmap.Width(),
                                       bitmap.Height(), 8)
                          .code != heif_error_Ok)
        return nullptr;
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!plane) return nullptr;
    // Rows are addressed through stride, because libheif's plane rows may be longer than the
    // pixels they hold.
    for (int y = 0; y < bitmap.Height(); ++y) {
        const TColor32* src = bitmap.ScanLine(y);
        std::uint8_t* dst = plane + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < bitmap.Width(); ++x) {
            *dst++ = RedComponent(src[x]);
            *dst++ = GreenComponent(src[x]);
            *dst++ = BlueComponent(src[x]);
            // Three bytes a pixel without alpha, four with it: a width of 10 fills 30 or 40 bytes
            // of the row.
            if (alpha) *dst++ = AlphaComponent(src[x]);
        }
    }
    return image;
}

// libheif's writer callback: user is the QByteArray passed to heif_context_write, and every chunk
// is reported as written.
heif_error AppendBytes(heif_context*, const void* data, size_t size, void* user) {
    static_cast<QByteArray*>(user)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

bool THeifWriter::Accepts(const QString& lowerExt) const {
    return lowerExt == QLatin1String(".heic") || lowerExt == QLatin1String(".heif") ||
           IsAvif(lowerExt);
}

bool THeifWriter::Encode(const TBitmap32& bitmap, const QString& lowerExt, int,
                         const TPictureMetadata* meta, QByteArray& out, QString& error) {
    if (bitmap.Empty()) {
        error = QStringLiteral("the picture is empty");
        return false;
    }
    const heif_compression_format format =
        IsAvif(lowerExt) ? heif_compression_AV1 : heif_compression_HEVC;
    std::unique_ptr<heif_context, TContextDeleter> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (!context || Failed(heif_context_get_encoder_for_format(context.get(), format, &rawEncoder),
                           error, "no encoder for this format"))
        return false;
    std::unique_ptr<heif_encoder, TEncoderDeleter> encoder(rawEncoder);
    // Quality on libheif's 0 to 100 scale, shared by both encoders.
    heif_encoder_set_lossy_quality(encoder.get(), kQuality);

    std::unique_ptr<heif_image, TImageDeleter> image = MakeImage(bitmap, HasTransparency(bitmap));
    if (!image) {
        error = QStringLiteral("cannot prepare the picture for encoding");
        return false;
    }
    // Metadata passes through MetadataForWriting with the bitmap's size; a null meta leaves all
    // three blocks empty, so none is attached.
    const TPictureMetadata written =
        meta ? MetadataForWriting(*meta, QSize(bitmap.Width(), bitmap.Height()))
             : TPictureMetadata();
    if (!written.Icc.isEmpty())
        heif_image_set_raw_color_profile(image.get(), "prof", written.Icc.constData(),
                                         std::size_t(written.Icc.size()));
    heif_image_handle* rawHandle = nullptr;
    // Default encoding options; the handle returned is what EXIF and XMP are linked to below.
    if (Failed(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr,
                                         &rawHandle),
               error, "cannot encode the picture"))
        return false;
    std::unique_ptr<heif_image_handle, THandleDeleter> handle(rawHandle);
    if (!written.Exif.isEmpty())
        heif_context_add_exif_metadata(context.get(), handle.get(), written.Exif.constData(),
                                       int(written.Exif.size()));
    if (!written.Xmp.isEmpty())
        heif_context_add_XMP_metadata(context.get(), handle.get(), written.Xmp.constData(),
                                      int(written.Xmp.size()));
    QByteArray encoded;
    // Version 1 writer whose callback gets encoded as its user pointer.
    heif_writer writer{1, AppendBytes};
    if (Failed(heif_context_write(context.get(), &writer, &encoded), error,
               "cannot write the picture"))
        return false;
    out = std::move(encoded);
    return true;
}
