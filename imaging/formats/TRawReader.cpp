#include "TRawReader.h"

#include <libraw/libraw.h>

#include <memory>
#include <new>

#include "TFormatBytes.h"
#include "TMetadataIO.h"

namespace {

// Even lossy raw files hold far fewer pixels a byte than this; more is a damaged header.
constexpr std::uint64_t kMaxPixelsPerByte = 4096;
constexpr unsigned kMaxRawMemoryMb = 2048;

struct TProcessedDeleter {
    void operator()(libraw_processed_image_t* p) const { LibRaw::dcraw_clear_mem(p); }
};

bool Check(int code, QString& error, const char* what) {
    if (code == LIBRAW_SUCCESS) return true;
    if (code == LIBRAW_UNSUFFICIENT_MEMORY) {
        error = NotEnoughMemoryText();
        return false;
    }
    error =
        QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(LibRaw::strerror(code));
    return false;
}

// LibRaw goes on over data that ends early or is corrupt (and says so on standard error): the
// first such report is kept instead, and makes the picture a damaged one.
void KeepDataError(void* damage, const char*, const int offset) {
    auto* text = static_cast<QString*>(damage);
    if (!text->isEmpty()) return;
    *text = offset < 0 ? QStringLiteral("unexpected end of file")
                       : QStringLiteral("corrupted data at offset %1").arg(offset);
}

// LibRaw keeps large tables inside its object: it lives on the heap. `damage` receives the first
// report of damaged data and must outlive the object.
std::unique_ptr<LibRaw> OpenRaw(TByteView file, QString& damage, QString& error) {
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    raw->set_dataerror_handler(KeepDataError, &damage);
    raw->imgdata.params.max_raw_memory_mb = kMaxRawMemoryMb;
    // LibRaw only reads the buffer.
    if (!Check(raw->open_buffer(const_cast<std::uint8_t*>(file.Data), file.Size), error,
               "cannot open the raw file"))
        return nullptr;
    return raw;
}

// The developed size, upright. Only for a file that is not developed afterwards: the
// adjustment changes LibRaw's state.
QSize OutputSize(LibRaw& raw) {
    raw.adjust_sizes_info_only();
    const libraw_image_sizes_t& s = raw.imgdata.sizes;
    const QSize size(s.iwidth, s.iheight);
    return (s.flip & 4) ? size.transposed() : size;
}

bool Develop(LibRaw& raw, TBitmap32& out, QString& error) {
    libraw_output_params_t& p = raw.imgdata.params;
    p.use_camera_wb = 1;
    p.output_color = 1;  // sRGB
    p.output_bps = 8;
    if (!Check(raw.unpack(), error, "cannot read the raw data") ||
        !Check(raw.dcraw_process(), error, "cannot develop the raw data"))
        return false;
    int code = LIBRAW_SUCCESS;
    std::unique_ptr<libraw_processed_image_t, TProcessedDeleter> image(
        raw.dcraw_make_mem_image(&code));
    if (!Check(code, error, "cannot develop the raw data")) return false;
    if (!image || image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 ||
        (image->colors != 1 && image->colors != 3) || image->width == 0 || image->height == 0 ||
        image->data_size < unsigned(image->width) * image->height * image->colors) {
        error = QStringLiteral("cannot develop the raw data");
        return false;
    }
    TBitmap32 picture(image->width, image->height);
    const std::uint8_t* src = image->data;
    for (int y = 0; y < picture.Height(); ++y) {
        TColor32* dst = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x, src += image->colors)
            dst[x] = image->colors == 3 ? Color32(src[0], src[1], src[2])
                                        : Color32(src[0], src[0], src[0]);
    }
    out = std::move(picture);
    return true;
}

}  // namespace

bool TRawReader::IsRawExtension(const QString& lowerExt) {
    static const char* const kExtensions[] = {
        ".crw", ".cr2", ".cr3", ".nef", ".nrw", ".raw", ".pef", ".raf", ".x3f",
        ".bay", ".orf", ".srf", ".mrw", ".dcr", ".sr2", ".dng", ".arw", ".srw",
        ".rw2", ".rwl", ".3fr", ".erf", ".kdc", ".mef", ".mos", ".iiq", ".k25"};
    for (const char* e : kExtensions)
        if (lowerExt == QLatin1String(e)) return true;
    return false;
}

bool TRawReader::Accepts(const QString& lowerExt, TByteView) const {
    return IsRawExtension(lowerExt);
}

bool TRawReader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    try {
        QString damage;
        std::unique_ptr<LibRaw> raw = OpenRaw(file, damage, error);
        if (!raw) return false;
        size = OutputSize(*raw);
        return !size.isEmpty();
    } catch (const std::exception&) {
        error = QStringLiteral("cannot open the raw file");
        return false;
    }
}

bool TRawReader::Read(TByteView file, const QString&, const TDecodeOptions& options, TBitmap32& out,
                      TPictureMetadata& meta, QString& error) {
    QString damage;
    try {
        std::unique_ptr<LibRaw> raw = OpenRaw(file, damage, error);
        if (!raw) return false;
        const libraw_image_sizes_t& s = raw->imgdata.sizes;
        if (!CheckPictureSize(s.raw_width, s.raw_height, options.MaxPixels, error) ||
            !CheckPictureSize(s.width, s.height, options.MaxPixels, error) ||
            !CheckExpansion(std::uint64_t(s.raw_width) * s.raw_height, file.Size, kMaxPixelsPerByte,
                            error))
            return false;
        // Half size, when the hints allow it, saves three quarters of the work.
        const QSize full = (s.flip & 4) ? QSize(s.height, s.width) : QSize(s.width, s.height);
        raw->imgdata.params.half_size = options.HintWidth > 0 && options.HintHeight > 0 &&
                                        full.width() / 2 >= options.HintWidth &&
                                        full.height() / 2 >= options.HintHeight;
        TBitmap32 developed;
        if (!Develop(*raw, developed, error)) return false;
        if (!damage.isEmpty()) {
            error = DamagedText(damage);
            if (!options.AcceptDamaged) return false;
        }
        out = std::move(developed);
    } catch (const std::bad_alloc&) {
        error = NotEnoughMemoryText();
        return false;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    if (options.WantMetadata) ReadMetadataWithLibrary(file, meta);
    return true;
}
