#include "TWmfReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "TFormatBytes.h"

// Last: libwmf defines macros named U8, U16 and U32.
#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/ipa.h>

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint16_t kStandardHeaderWords = 9;

bool IsPlaceable(TByteView head) {
    return head.Size >= 22 && Le32(head.Data) == kPlaceableKey;
}

// A metafile without the placeable header starts with its own: type, header size, version.
bool IsStandardHeader(TByteView head) {
    if (head.Size < 18) return false;
    const std::uint16_t type = Le16(head.Data), words = Le16(head.Data + 2),
                        version = Le16(head.Data + 4);
    return (type == 1 || type == 2) && words == kStandardHeaderWords &&
           (version == 0x0100 || version == 0x0300);
}

// libwmf allocates a buffer for the largest record the header declares before reading any; a
// record cannot be larger than the file, so a header that says so is refused first.
bool HeaderFitsFile(TByteView file, QString& error) {
    const std::size_t at = IsPlaceable(file) ? 22 : 0;
    if (file.Size < at + 18) {
        error = QStringLiteral("the metafile is truncated");
        return false;
    }
    const std::uint64_t largestRecordBytes = 2 * std::uint64_t(Le32(file.Data + at + 12));
    if (largestRecordBytes > file.Size) {
        error = QStringLiteral("the metafile declares a record larger than itself");
        return false;
    }
    return true;
}

struct TWmfApiDeleter {
    void operator()(wmfAPI* api) const {
        wmf_mem_close(api);
        wmf_api_destroy(api);
    }
};

constexpr int kGdTransparent = 0x7F000000;

// libwmf's drawing device starts every page on opaque white. The picture must keep its
// background transparent, so the page start is wrapped: the device's image (the first member
// of its private data, as in every libwmf release) is cleared to transparent black after it.
struct TPageStartHook {
    void (*OriginalBegin)(wmfAPI*) = nullptr;
};

void BeginTransparentPage(wmfAPI* api) {
    const auto* hook = static_cast<const TPageStartHook*>(api->user_data);
    hook->OriginalBegin(api);
    if (api->err != wmf_E_None) return;
    const wmf_gd_t* device = WMF_GD_GetData(api);
    void* image = device->gd_data ? *static_cast<void**>(device->gd_data) : nullptr;
    if (int* pixels = image ? wmf_gd_image_pixels(image) : nullptr)
        std::fill_n(pixels, std::size_t(device->width) * device->height, kGdTransparent);
}

QString Describe(wmf_error_t e) {
    switch (e) {
        case wmf_E_InsMem:
            return QStringLiteral("out of memory");
        case wmf_E_EOF:
            return QStringLiteral("the metafile is truncated");
        case wmf_E_BadFormat:
            return QStringLiteral("the metafile is damaged");
        default:
            return QStringLiteral("cannot render the metafile");
    }
}

// One metafile opened and scanned: its bounds and own size are known, nothing drawn yet.
class TWmfPlayer {
public:
    bool Open(TByteView file, QString& error) {
        if (!HeaderFitsFile(file, error)) return false;
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        const unsigned long flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        wmfAPI* api = nullptr;
        if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
            if (api) wmf_api_destroy(api);
            error = QStringLiteral("cannot start the metafile renderer");
            return false;
        }
        auto* functions = static_cast<wmfFunctionReference*>(api->function_reference);
        m_hook.OriginalBegin = functions->device_begin;
        functions->device_begin = BeginTransparentPage;
        api->user_data = &m_hook;
        // libwmf only reads the buffer.
        wmf_error_t e = wmf_mem_open(api, const_cast<unsigned char*>(file.Data), long(file.Size));
        m_api.reset(api);
        if (e == wmf_E_None) e = wmf_scan(api, 0, &m_bounds);
        unsigned int w = 0, h = 0;
        if (e == wmf_E_None)
            e = wmf_display_size(api, &w, &h, TWmfReader::kDotsPerInch, TWmfReader::kDotsPerInch);
        if (e != wmf_E_None || w == 0 || h == 0) {
            error = e != wmf_E_None ? Describe(e) : QStringLiteral("the metafile has no size");
            return false;
        }
        m_ownSize = QSize(int(std::min(w, 0x7FFFFFFFu)), int(std::min(h, 0x7FFFFFFFu)));
        return true;
    }

    QSize OwnSize() const { return m_ownSize; }

    QSize SizeFor(const TDecodeOptions& options) const {
        if (options.HintWidth <= 0 || options.HintHeight <= 0) return m_ownSize;
        const double aspect = double(m_ownSize.width()) / double(m_ownSize.height());
        if (options.HintWidth > options.HintHeight)
            return QSize(options.HintWidth,
                         std::max(1, int(std::lround(options.HintWidth / aspect))));
        return QSize(std::max(1, int(std::lround(options.HintHeight * aspect))),
                     options.HintHeight);
    }

    bool Render(QSize size, TBitmap32& out, QString& error) {
        wmf_gd_t* device = WMF_GD_GetData(m_api.get());
        device->type = wmf_gd_image;
        device->bbox = m_bounds;
        device->width = unsigned(size.width());
        device->height = unsigned(size.height());
        const wmf_error_t e = wmf_play(m_api.get(), 0, &m_bounds);
        GiveImageBack(device);
        const int* pixels = device->gd_image ? wmf_gd_image_pixels(device->gd_image) : nullptr;
        if (e != wmf_E_None || !pixels) {
            error = e != wmf_E_None ? Describe(e) : QStringLiteral("cannot render the metafile");
            return false;
        }
        TBitmap32 picture(size.width(), size.height());
        const std::size_t n = std::size_t(size.width()) * std::size_t(size.height());
        TColor32* dst = picture.Bits();
        for (std::size_t i = 0; i < n; ++i) {
            // The renderer's alpha runs from 0 (opaque) to 127 (transparent).
            const std::uint32_t p = std::uint32_t(pixels[i]);
            const unsigned transparency = (p >> 24) & 0x7F;
            const unsigned alpha = transparency == 0 ? 255 : (127 - transparency) * 255 / 127;
            dst[i] = (p & 0x00FFFFFFu) | (alpha << 24);
        }
        out = std::move(picture);
        return true;
    }

private:
    // At the end of the page the device hands its image to the caller, but libwmf offers no call
    // to free it. Handing it back into the device's private data (where it was drawn) lets
    // wmf_api_destroy free it with the rest.
    static void GiveImageBack(wmf_gd_t* device) {
        void** slot = device->gd_data ? static_cast<void**>(device->gd_data) : nullptr;
        if (slot && !*slot) *slot = device->gd_image;
    }

    TPageStartHook m_hook;
    std::unique_ptr<wmfAPI, TWmfApiDeleter> m_api;
    wmfD_Rect m_bounds{};
    QSize m_ownSize;
};

}  // namespace

bool TWmfReader::Accepts(const QString& lowerExt, TByteView head) const {
    return IsPlaceable(head) || (lowerExt == QLatin1String(".wmf") && IsStandardHeader(head));
}

bool TWmfReader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    TWmfPlayer player;
    if (!player.Open(file, error)) return false;
    size = player.OwnSize();
    return true;
}

bool TWmfReader::Read(TByteView file, const QString&, const TDecodeOptions& options, TBitmap32& out,
                      TPictureMetadata&, QString& error) {
    TWmfPlayer player;
    if (!player.Open(file, error)) return false;
    const QSize size = player.SizeFor(options);
    if (!CheckPictureSize(size.width(), size.height(), options.MaxPixels, error)) return false;
    return player.Render(size, out, error);
}
