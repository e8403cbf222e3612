/*
 * Encodes a TBitmap32 as HEIF or AVIF in memory with libheif, so reader tests can make their own
 * files. The context, encoder and image are each held by a unique_ptr with libheif's release
 * function, so every early return frees them. A missing encoder and any failed libheif step both
 * give an empty array, which callers can take as "cannot test here".
 */
#pragma once

#include <libheif/heif.h>

#include <QByteArray>
#include <memory>

#include "TBitmap32.h"

namespace testing_tessary {

// HEIF or AVIF files made with libheif's own encoders; empty when this system has no encoder
// for the format.
inline QByteArray EncodeHeif(const TBitmap32& picture, heif_compression_format format,
                             const QByteArray& exif = {}) {
    if (!heif_have_encoder_for_format(format)) return {};
    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                   heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), format, &rawEncoder).code !=
        heif_error_Ok)
        return {};
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder,
                                                                   heif_encoder_release);
    // Quality 95 on libheif's lossy scale.
    heif_encoder_set_lossy_quality(encoder.get(), 95);
    heif_image* rawImage = nullptr;
    heif_image_create(picture.Width(), picture.Height(), heif_colorspace_RGB,
                      heif_chroma_interleaved_RGBA, &rawImage);
    std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, heif_image_release);
    // One interleaved RGBA plane with 8 bits per channel, filled below one row at a time using the
    // stride libheif reports, which may be wider than 4 times the width.
    heif_image_add_plane(image.get(), heif_channel_interleaved, picture.Width(), picture.Height(),
                         8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor32 c = picture.Pixel(x, y);
            std::uint8_t* p = plane + std::size_t(y) * std::size_t(stride) + 4 * std::size_t(x);
            p[0] = RedComponent(c);
            p[1] = GreenComponent(c);
            p[2] = BlueComponent(c);
            p[3] = AlphaComponent(c);
        }
    heif_image_handle* handle = nullptr;
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &handle)
            .code != heif_error_Ok)
        return {};
    // Exif is attached through the handle of the encoded image; the handle is needed for nothing
    // else, so it is released before writing.
    if (!exif.isEmpty())
        heif_context_add_exif_metadata(context.get(), handle, exif.constData(), int(exif.size()));
    heif_image_handle_release(handle);
    QByteArray out;
    // The writer appends each chunk libheif hands it to the QByteArray passed as the user pointer,
    // and always reports success.
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* user) {
                           static_cast<QByteArray*>(user)->append(static_cast<const char*>(data),
                                                                  qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                       }};
    if (heif_context_write(context.get(), &writer, &out).code != heif_error_Ok) return {};
    return out;
}

}  // namespace testing_tessary
