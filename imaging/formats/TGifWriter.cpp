/*
 * Encodes a bitmap as a single-frame GIF. Alpha is first made binary, then libimagequant reduces
 * the RGBA pixels to at most 256 palette entries with dithering and remaps them to one index byte
 * per pixel. giflib then writes the screen descriptor with a power-of-two global colour map, an
 * optional graphics control extension naming the transparent index, the image descriptor and every
 * row from top to bottom. The bytes collect in a QByteArray through giflib's output callback, and
 * out is replaced only after the file closed without error.
 */
#include "TGifWriter.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <memory>
#include <vector>

namespace {

// GIF keeps width and height in 16-bit fields, so 65535 is the largest side it can store.
constexpr int kMaxSide = 0xFFFF;

struct TLiqAttrDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct TLiqImageDeleter {
    void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct TLiqResultDeleter {
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
struct TGifFileDeleter {
    void operator()(GifFileType* p) const { EGifCloseFile(p, nullptr); }
};
struct TGifMapDeleter {
    void operator()(ColorMapObject* p) const { GifFreeMapObject(p); }
};

// giflib's output callback: UserData is the QByteArray handed to EGifOpen, and returning length
// reports every byte as written.
int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// RGBA bytes with alpha made binary, so that one palette entry holds all transparency.
std::vector<std::uint8_t> BinaryAlphaRgba(const TBitmap32& bitmap) {
    const std::size_t n = std::size_t(bitmap.Width()) * std::size_t(bitmap.Height());
    std::vector<std::uint8_t> rgba(n * 4, 0);
    const TColor32* src = bitmap.Bits();
    for (std::size_t i = 0; i < n; ++i) {
        // The vector starts zeroed, so a skipped pixel stays transparent black: alpha 127 gives
        // (0,0,0,0), while alpha 128 keeps its colour and becomes 255.
        if (AlphaComponent(src[i]) < 128) continue;
        rgba[4 * i] = RedComponent(src[i]);
        rgba[4 * i + 1] = GreenComponent(src[i]);
        rgba[4 * i + 2] = BlueComponent(src[i]);
        rgba[4 * i + 3] = 255;
    }
    return rgba;
}

}  // namespace

bool TGifWriter::Accepts(const QString& lowerExt) const {
    return lowerExt == QLatin1String(".gif");
}

bool TGifWriter::Encode(const TBitmap32& bitmap, const QString&, int, const TPictureMetadata*,
                        QByteArray& out, QString& error) {
    // An empty picture and an oversized one share this check but get their own messages.
    if (bitmap.Empty() || bitmap.Width() > kMaxSide || bitmap.Height() > kMaxSide) {
        error = bitmap.Empty() ? QStringLiteral("the picture is empty")
                               : QStringLiteral("the picture is too large for GIF");
        return false;
    }
    const int w = bitmap.Width(), h = bitmap.Height();
    const std::vector<std::uint8_t> rgba = BinaryAlphaRgba(bitmap);
    std::unique_ptr<liq_attr, TLiqAttrDeleter> attr(liq_attr_create());
    if (!attr) {
        error = QStringLiteral("cannot start the colour quantiser");
        return false;
    }
    // A GIF colour map holds at most 256 entries, since every index is one byte.
    liq_set_max_colors(attr.get(), 256);
    std::unique_ptr<liq_image, TLiqImageDeleter> image(
        liq_image_create_rgba(attr.get(), rgba.data(), w, h, 0));
    liq_result* rawResult = nullptr;
    if (!image || liq_image_quantize(image.get(), attr.get(), &rawResult) != LIQ_OK) {
        error = QStringLiteral("cannot quantise the picture");
        return false;
    }
    std::unique_ptr<liq_result, TLiqResultDeleter> result(rawResult);
    // Set before remapping, because the dithering level only takes effect in
    // liq_write_remapped_image; 1.0 is full dithering.
    liq_set_dithering_level(result.get(), 1.0f);
    std::vector<std::uint8_t> indices(std::size_t(w) * std::size_t(h));
    if (liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size()) !=
        LIQ_OK) {
        error = QStringLiteral("cannot quantise the picture");
        return false;
    }

    const liq_palette* palette = liq_get_palette(result.get());
    // GIF colour maps come in powers of two from 2 to 256: 37 colours double 2, 4, 8, 16, 32 to 64
    // entries, and the unused ones stay black. Even one colour gets two entries.
    int mapSize = 2;
    while (mapSize < int(palette->count)) mapSize *= 2;
    std::vector<GifColorType> colors(std::size_t(mapSize), GifColorType{0, 0, 0});
    int transparent = NO_TRANSPARENT_COLOR;
    for (unsigned i = 0; i < palette->count; ++i) {
        colors[i] =
            GifColorType{palette->entries[i].r, palette->entries[i].g, palette->entries[i].b};
        // GIF allows one transparent index, so only the first entry below half opacity is marked.
        if (palette->entries[i].a < 128 && transparent == NO_TRANSPARENT_COLOR)
            transparent = int(i);
    }
    std::unique_ptr<ColorMapObject, TGifMapDeleter> map(GifMakeMapObject(mapSize, colors.data()));

    QByteArray encoded;
    int gifError = 0;
    std::unique_ptr<GifFileType, TGifFileDeleter> gif(EGifOpen(&encoded, AppendBytes, &gifError));
    // Colour resolution 8 and background index 0; a failed open or map leaves ok false, and
    // nothing further is written.
    bool ok = gif && map && EGifPutScreenDesc(gif.get(), w, h, 8, 0, map.get()) == GIF_OK;
    if (ok && transparent != NO_TRANSPARENT_COLOR) {
        // No disposal, no user input and no delay; only the transparent index matters for a still
        // picture.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparent};
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    // One image covering the whole screen, not interlaced, with no local map, so the global map
    // applies.
    ok = ok && EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) == GIF_OK;
    // The loop stops at the first row giflib refuses.
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif.get(), indices.data() + std::size_t(y) * std::size_t(w), w) == GIF_OK;
    // Closing writes the trailer and frees the handle, whatever happened before.
    GifFileType* handle = gif.release();
    // A null handle means EGifOpen failed; gifError then already holds its code.
    const bool closed = handle && EGifCloseFile(handle, &gifError) == GIF_OK;
    if (!ok || !closed) {
        // GifErrorString can return null for a code it does not know, hence the fallback text.
        error = QStringLiteral("cannot write the GIF file: ") +
                QString::fromUtf8(GifErrorString(gifError) ? GifErrorString(gifError) : "unknown");
        return false;
    }
    out = std::move(encoded);
    return true;
}
