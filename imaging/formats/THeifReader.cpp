/*
 * Reads HEIF files through libheif. THeifFile holds a context that reads the caller's bytes in
 * place and the handle of the primary image, and both ReadSize and Read open one before anything
 * else. Read checks the upright size against the pixel limit and against how many pixels the
 * file's bytes could plausibly hold. It then decodes to interleaved 8-bit RGBA copied row by row
 * into a TBitmap32, and only on request copies the EXIF, XMP and ICC blocks from the handle.
 * Accepts leaves recognising the file to libheif.
 */
#include "THeifReader.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TFormatBytes.h"

namespace {

// Video coding packs a flat picture tightly, but not beyond this many pixels a byte.
constexpr std::uint64_t kMaxPixelsPerByte = 4096;

struct TContextDeleter {
    void operator()(heif_context* p) const { heif_context_free(p); }
};
struct THandleDeleter {
    void operator()(const heif_image_handle* p) const { heif_image_handle_release(p); }
};
struct TImageDeleter {
    void operator()(const heif_image* p) const { heif_image_release(p); }
};
struct TOptionsDeleter {
    void operator()(heif_decoding_options* p) const { heif_decoding_options_free(p); }
};

// Returns true on failure and fills error with the given text, followed by libheif's own message
// when it has one, e.g. "invalid HEIF file: " plus that message.
bool Failed(const heif_error& e, QString& error, const char* what) {
    if (e.code == heif_error_Ok) return false;
    error = QString::fromUtf8(what);
    if (e.message && *e.message) error += QStringLiteral(": ") + QString::fromUtf8(e.message);
    return true;
}

// The primary image of a HEIF file held in memory (not copied: the view outlives it).
class THeifFile {
public:
    // The bytes of file must stay alive as long as this object, because the context reads them
    // without a copy.
    bool Open(TByteView file, QString& error) {
        m_context.reset(heif_context_alloc());
        if (!m_context) {
            error = QStringLiteral("cannot start the HEIF decoder");
            return false;
        }
        heif_image_handle* handle = nullptr;
        // The || stops at the first failure, so the primary handle is only asked for once the file
        // has been read; m_handle is set only when both steps succeed.
        if (Failed(heif_context_read_from_memory_without_copy(m_context.get(), file.Data, file.Size,
                                                              nullptr),
                   error, "invalid HEIF file") ||
            Failed(heif_context_get_primary_image_handle(m_context.get(), &handle), error,
                   "the HEIF file has no primary image"))
            return false;
        m_handle.reset(handle);
        return true;
    }

    // Upright size: libheif reports it with the file's transformations applied.
    QSize Size() const {
        // Valid only after Open succeeded, since m_handle is empty until then.
        return QSize(heif_image_handle_get_width(m_handle.get()),
                     heif_image_handle_get_height(m_handle.get()));
    }

    bool Decode(TBitmap32& out, QString& error) const {
        // Default decoding options; asking for RGB with interleaved RGBA chroma gives four 8-bit
        // bytes a pixel.
        std::unique_ptr<heif_decoding_options, TOptionsDeleter> options(
            heif_decoding_options_alloc());
        heif_image* decoded = nullptr;
        if (Failed(heif_decode_image(m_handle.get(), &decoded, heif_colorspace_RGB,
                                     heif_chroma_interleaved_RGBA, options.get()),
                   error, "cannot decode the HEIF picture"))
            return false;
        std::unique_ptr<const heif_image, TImageDeleter> image(decoded);
        // The size comes from the decoded plane rather than the handle, because the copy below
        // walks that plane.
        const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
        const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
        int stride = 0;
        const std::uint8_t* plane =
            heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
        // Each row must hold w * 4 bytes, e.g. 400 for a width of 100; rows may be longer
        // (padded), which is why each one is found through stride.
        if (!plane || w <= 0 || h <= 0 || stride < w * 4) {
            error = QStringLiteral("cannot decode the HEIF picture");
            return false;
        }
        // Decoded into a local bitmap first, so out stays untouched on every failure.
        TBitmap32 picture(w, h);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = plane + std::size_t(y) * std::size_t(stride);
            TColor32* dst = picture.ScanLine(y);
            for (int x = 0; x < w; ++x, src += 4) dst[x] = Color32(src[0], src[1], src[2], src[3]);
        }
        out = std::move(picture);
        return true;
    }

    void ReadMetadata(TPictureMetadata& meta) const {
        const heif_image_handle* h = m_handle.get();
        // A null type filter counts blocks of every type; std::max keeps a negative count from
        // sizing the vector.
        const int count = heif_image_handle_get_number_of_metadata_blocks(h, nullptr);
        std::vector<heif_item_id> ids(std::size_t(std::max(count, 0)));
        heif_image_handle_get_list_of_metadata_block_IDs(h, nullptr, ids.data(), count);
        for (heif_item_id id : ids) {
            // A block whose size is 0, or whose bytes cannot be fetched, is skipped.
            QByteArray block(qsizetype(heif_image_handle_get_metadata_size(h, id)), '\0');
            if (block.isEmpty() ||
                heif_image_handle_get_metadata(h, id, block.data()).code != heif_error_Ok)
                continue;
            const QByteArray type = heif_image_handle_get_metadata_type(h, id);
            const QByteArray contentType = heif_image_handle_get_metadata_content_type(h, id);
            if (type == "Exif" && block.size() > 4) {
                // The block starts with the offset of the TIFF header behind these 4 bytes.
                const std::uint32_t offset =
                    Be32(reinterpret_cast<const std::uint8_t*>(block.constData()));
                // The offset must leave at least one byte: a 100-byte block with offset 6 puts the
                // TIFF header at byte 10, and Exif receives the last 90 bytes.
                if (offset < std::uint32_t(block.size() - 4))
                    meta.Exif = block.mid(4 + qsizetype(offset));
            } else if (type == "mime" && contentType == "application/rdf+xml") {
                // XMP lies in a mime item of content type application/rdf+xml.
                meta.Xmp = block;
            }
        }
        // The ICC profile is copied only when libheif reports a raw profile of non-zero size and
        // hands it over without error.
        const std::size_t iccSize = heif_image_handle_get_raw_color_profile_size(h);
        if (iccSize > 0) {
            QByteArray icc(qsizetype(iccSize), '\0');
            if (heif_image_handle_get_raw_color_profile(h, icc.data()).code == heif_error_Ok)
                meta.Icc = icc;
        }
    }

private:
    std::unique_ptr<heif_context, TContextDeleter> m_context;
    std::unique_ptr<const heif_image_handle, THandleDeleter> m_handle;
};

}  // namespace

bool THeifReader::Accepts(const QString&, TByteView head) const {
    // Twelve bytes cover an ISO base media ftyp box's size, type and major brand, the least
    // libheif's check needs.
    if (head.Size < 12) return false;
    const heif_filetype_result kind = heif_check_filetype(head.Data, int(head.Size));
    // Files libheif recognises but cannot decode are taken as well, so they fail here with
    // libheif's message.
    return kind == heif_filetype_yes_supported || kind == heif_filetype_yes_unsupported;
}

// Opening parses the container but decodes no pixels, which is all a size query needs.
bool THeifReader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    THeifFile heif;
    if (!heif.Open(file, error)) return false;
    size = heif.Size();
    return true;
}

bool THeifReader::Read(TByteView file, const QString&, const TDecodeOptions& options,
                       TBitmap32& out, TPictureMetadata& meta, QString& error) {
    THeifFile heif;
    if (!heif.Open(file, error)) return false;
    const QSize size = heif.Size();
    // The pixel count must fit the file: 4000 x 3000 = 12,000,000 pixels divide by 4096 to 2929,
    // so a file of fewer than 2929 bytes is refused.
    if (!CheckPictureSize(size.width(), size.height(), options.MaxPixels, error) ||
        !CheckExpansion(std::uint64_t(size.width()) * std::uint64_t(size.height()), file.Size,
                        kMaxPixelsPerByte, error))
        return false;
    if (!heif.Decode(out, error)) return false;
    // Metadata is read only after the pixels decoded and only when asked for.
    if (options.WantMetadata) heif.ReadMetadata(meta);
    return true;
}
