#include "TJpegMarkInPlace.h"

// clang-format off: the codec library's header needs the standard types first
#include <jpeglib.h>

#include <cstdio>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "TJpegBlockMath.h"
#include "TJpegMarkers.h"
#include "TJpegScanSplice.h"
#include "TMetadataIO.h"
#include "TOrientation.h"

namespace {

// The codec library reports errors through a callback that must not return; it jumps back to
// the setjmp of the function that called into the library. Those functions keep only plain
// C data on their stack, so the jump skips no destructor.
struct TErrorManager {
    jpeg_error_mgr Mgr;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<TErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->Message);
    std::longjmp(errors->Jump, 1);
}

// Warnings (damaged data the library works around) are counted, not printed: any of them
// sends the photo to the full decode, which handles damage its own way.
void CountWarnings(j_common_ptr info, int level) {
    if (level < 0) ++info->err->num_warnings;
}

jpeg_error_mgr* PrepareErrors(TErrorManager& errors) {
    jpeg_std_error(&errors.Mgr);
    errors.Mgr.error_exit = JumpOnError;
    errors.Mgr.emit_message = CountWarnings;
    errors.Message[0] = '\0';
    return &errors.Mgr;
}

enum class TReadStep { Read, Damaged, Unsupported, TooLarge };

// The layouts this mode changes: three components, luma at full resolution, chroma at half or
// full resolution in each direction.
bool IsSupportedLayout(const jpeg_decompress_struct& d) {
    if (d.progressive_mode || d.arith_code || d.data_precision != 8) return false;
    if (d.num_components != 3 || d.jpeg_color_space != JCS_YCbCr) return false;
    if (d.max_h_samp_factor > 2 || d.max_v_samp_factor > 2) return false;
    const jpeg_component_info* c = d.comp_info;
    if (c[0].h_samp_factor != d.max_h_samp_factor || c[0].v_samp_factor != d.max_v_samp_factor)
        return false;
    return c[1].h_samp_factor == 1 && c[1].v_samp_factor == 1 && c[2].h_samp_factor == 1 &&
           c[2].v_samp_factor == 1;
}

// Turning back: 6 and 8 undo each other, every other orientation undoes itself.
int InverseOrientation(int orientation) {
    return orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
}

// The pixels of a `source` sized picture that the rectangle `dest` of its turned view shows.
QRect SourceRect(int orientation, QSize source, const QRect& dest) {
    const TPixelMap m = OrientationPixelMap(orientation, source.width(), source.height());
    const auto at = [&m](int x, int y) {
        return QPoint(m.X0 + x * m.Dxx + y * m.Dxy, m.Y0 + x * m.Dyx + y * m.Dyy);
    };
    const QPoint a = at(dest.left(), dest.top());
    const QPoint b = at(dest.right(), dest.bottom());
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Sets the Orientation tag of IFD0 in a TIFF-structured EXIF block; nothing happens when the
// block has no such tag.
void SetExifOrientation(QByteArray& exif, int orientation) {
    auto* p = reinterpret_cast<std::uint8_t*>(exif.data());
    const std::size_t size = std::size_t(exif.size());
    if (size < 8 || (p[0] != 'I' && p[0] != 'M') || p[1] != p[0]) return;
    const bool le = p[0] == 'I';
    const auto u16 = [p, le](std::size_t at) {
        return le ? unsigned(p[at] | (p[at + 1] << 8)) : unsigned((p[at] << 8) | p[at + 1]);
    };
    const std::size_t ifd = le ? (p[4] | (p[5] << 8) | (p[6] << 16) | (std::size_t(p[7]) << 24))
                               : ((std::size_t(p[4]) << 24) | (p[5] << 16) | (p[6] << 8) | p[7]);
    if (ifd > size || size - ifd < 2) return;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
        if (entry + 12 > size) return;
        if (u16(entry) != 0x0112 || u16(entry + 2) != 3) continue;
        p[entry + 8] = std::uint8_t(le ? orientation : 0);
        p[entry + 9] = std::uint8_t(le ? 0 : orientation);
        return;
    }
}

// One component's samples over a rectangle of whole blocks, in absolute sample coordinates,
// with a flag per sample that the mark changed it.
struct TPlane {
    int X0 = 0, Y0 = 0, Width = 0, Height = 0;
    std::vector<std::uint8_t> Samples;
    std::vector<std::uint8_t> Changed;

    std::size_t Index(int x, int y) const {
        return std::size_t(y - Y0) * std::size_t(Width) + std::size_t(x - X0);
    }
};

// Where one component's samples sit relative to the pixels.
struct TComponent {
    int H = 1, V = 1;                // pixels per sample: max factor / own factor
    int BlocksX = 0, BlocksY = 0;    // blocks that hold picture data
    int SamplesX = 0, SamplesY = 0;  // samples that hold picture data
    const std::uint16_t* Quant = nullptr;
    int McuBlocksX = 1, McuBlocksY = 1;  // blocks of this component in one MCU
};

// A sample of a half-resolution chroma plane at a pixel, interpolated as the codec library's
// "fancy" upsampling does: 3/4 of the nearest sample and 1/4 of the next one in each halved
// direction, the picture's edge samples repeated.
float Upsampled(const TPlane& plane, const TComponent& c, int x, int y) {
    const auto taps = [](int pos, int factor, int lo, int hi, int& a, int& b) {
        a = pos / factor;
        b = factor == 1 ? a : std::clamp(pos % 2 == 0 ? a - 1 : a + 1, lo, hi);
    };
    int x0, x1, y0, y1;
    taps(x, c.H, std::max(plane.X0, 0), std::min(plane.X0 + plane.Width, c.SamplesX) - 1, x0, x1);
    taps(y, c.V, std::max(plane.Y0, 0), std::min(plane.Y0 + plane.Height, c.SamplesY) - 1, y0, y1);
    const float s00 = plane.Samples[plane.Index(x0, y0)], s01 = plane.Samples[plane.Index(x1, y0)];
    const float s10 = plane.Samples[plane.Index(x0, y1)], s11 = plane.Samples[plane.Index(x1, y1)];
    const float wx = c.H == 1 ? 1.0f : 0.75f, wy = c.V == 1 ? 1.0f : 0.75f;
    return wy * (wx * s00 + (1 - wx) * s01) + (1 - wy) * (wx * s10 + (1 - wx) * s11);
}

}  // namespace

struct TJpegMarkInPlace::TState {
    TErrorManager Errors;
    jpeg_decompress_struct Decoder{};
    bool DecoderMade = false;
    jvirt_barray_ptr* Coefficients = nullptr;
    // Every block row of every component: the library keeps the whole photo in memory, so
    // these stay valid until the decoder is destroyed.
    std::vector<JBLOCKROW> Rows[3];
    TComponent Components[3];
    int Width = 0, Height = 0;  // stored
    int McuW = 8, McuH = 8;     // pixels
    int McusX = 0, McusY = 0;
    int Orientation = kOrientationUpright;
    TPictureMetadata Meta;
    TByteView File;
    // The fast way: the scan's bits outside the changed MCU rows are copied as they are.
    bool Splices = false;
    TJpegScanSplice Scan;
    std::size_t ScanStart = 0;
    TJpegBand Band;

    ~TState() {
        if (DecoderMade) jpeg_destroy_decompress(&Decoder);
    }

    TReadStep ReadHeader(TByteView file);
    bool ReadCoefficients();
    bool GatherRows();
    bool PrepareSplice();
    bool MarkBySplice(const std::vector<QRect>& regions, const TRegionPainter& paint,
                      QByteArray& out);
    bool MarkByLibrary(const std::vector<QRect>& regions, const TRegionPainter& paint,
                       QByteArray& out, QString& error);
    bool AddMetadata(QByteArray& jpeg, QString& error) const;
    void Describe();
    void MarkRegion(const QRect& mcus, const TRegionPainter& paint);
    TPlane DecodePlane(int c, const QRect& mcus) const;
    TBitmap32 ToPixels(const TPlane* planes, const QRect& pixels) const;
    void TakeChanges(TPlane* planes, const TBitmap32& before, const TBitmap32& after,
                     const QRect& pixels) const;
    void EncodeChanged(int c, const TPlane& plane, const QRect& mcus);
    bool Write(QByteArray& out, QString& error);
};

TReadStep TJpegMarkInPlace::TState::ReadHeader(TByteView file) {
    Decoder.err = PrepareErrors(Errors);
    if (setjmp(Errors.Jump)) return TReadStep::Damaged;
    jpeg_create_decompress(&Decoder);
    DecoderMade = true;
    jpeg_mem_src(&Decoder, file.Data, static_cast<unsigned long>(file.Size));
    if (jpeg_read_header(&Decoder, TRUE) != JPEG_HEADER_OK) return TReadStep::Damaged;
    if (!IsSupportedLayout(Decoder)) return TReadStep::Unsupported;
    // As the full decode refuses them, before the coefficient arrays are allocated.
    constexpr std::int64_t kMaxPixelsPerByte = 4096;
    const std::int64_t pixels = std::int64_t(Decoder.image_width) * Decoder.image_height;
    if (pixels > MaxPicturePixels || IsDecompressionBomb(pixels, file.Size, kMaxPixelsPerByte))
        return TReadStep::TooLarge;
    return Decoder.err->num_warnings == 0 ? TReadStep::Read : TReadStep::Damaged;
}

bool TJpegMarkInPlace::TState::ReadCoefficients() {
    if (setjmp(Errors.Jump)) return false;
    Coefficients = jpeg_read_coefficients(&Decoder);
    return Decoder.err->num_warnings == 0;
}

bool TJpegMarkInPlace::TState::GatherRows() {
    if (setjmp(Errors.Jump)) return false;
    for (int c = 0; c < 3; ++c) {
        jpeg_component_info* info = &Decoder.comp_info[c];
        const int step = info->v_samp_factor;
        for (std::size_t row = 0; row < Rows[c].size(); row += std::size_t(step)) {
            JBLOCKARRAY blocks = (*Decoder.mem->access_virt_barray)(
                reinterpret_cast<j_common_ptr>(&Decoder), Coefficients[c], JDIMENSION(row),
                JDIMENSION(step), TRUE);
            for (int k = 0; k < step; ++k) Rows[c][row + std::size_t(k)] = blocks[k];
        }
    }
    return true;
}

void TJpegMarkInPlace::TState::Describe() {
    Width = int(Decoder.image_width);
    Height = int(Decoder.image_height);
    McuW = 8 * Decoder.max_h_samp_factor;
    McuH = 8 * Decoder.max_v_samp_factor;
    McusX = (Width + McuW - 1) / McuW;
    McusY = (Height + McuH - 1) / McuH;
    for (int c = 0; c < 3; ++c) {
        const jpeg_component_info& info = Decoder.comp_info[c];
        TComponent& comp = Components[c];
        comp.H = Decoder.max_h_samp_factor / info.h_samp_factor;
        comp.V = Decoder.max_v_samp_factor / info.v_samp_factor;
        comp.BlocksX = int(info.width_in_blocks);
        comp.BlocksY = int(info.height_in_blocks);
        comp.SamplesX = int(info.downsampled_width);
        comp.SamplesY = int(info.downsampled_height);
        const JQUANT_TBL* quant = info.quant_tbl_no >= 0 && info.quant_tbl_no < NUM_QUANT_TBLS
                                      ? Decoder.quant_tbl_ptrs[info.quant_tbl_no]
                                      : nullptr;
        comp.Quant = quant ? quant->quantval : nullptr;
        comp.McuBlocksX = info.h_samp_factor;
        comp.McuBlocksY = info.v_samp_factor;
        // Whole MCU rows, as the library allocates them.
        const int rows = (comp.BlocksY + info.v_samp_factor - 1) / info.v_samp_factor;
        Rows[c].assign(std::size_t(rows) * std::size_t(info.v_samp_factor), nullptr);
    }
}

TPlane TJpegMarkInPlace::TState::DecodePlane(int c, const QRect& mcus) const {
    const TComponent& comp = Components[c];
    const int bx0 = mcus.left() * comp.McuBlocksX, by0 = mcus.top() * comp.McuBlocksY;
    const int bx1 = std::min((mcus.right() + 1) * comp.McuBlocksX, comp.BlocksX);
    const int by1 = std::min((mcus.bottom() + 1) * comp.McuBlocksY, comp.BlocksY);
    TPlane plane;
    plane.X0 = bx0 * 8;
    plane.Y0 = by0 * 8;
    plane.Width = (bx1 - bx0) * 8;
    plane.Height = (by1 - by0) * 8;
    plane.Samples.resize(std::size_t(plane.Width) * std::size_t(plane.Height));
    plane.Changed.assign(plane.Samples.size(), 0);
    for (int by = by0; by < by1; ++by)
        for (int bx = bx0; bx < bx1; ++bx)
            DecodeJpegBlock(Rows[c][std::size_t(by)][bx], comp.Quant,
                            &plane.Samples[plane.Index(bx * 8, by * 8)], plane.Width);
    return plane;
}

TBitmap32 TJpegMarkInPlace::TState::ToPixels(const TPlane* planes, const QRect& pixels) const {
    TBitmap32 region(pixels.width(), pixels.height());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        TColor32* line = region.ScanLine(y - pixels.top());
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            line[x - pixels.left()] = YCbCrToArgb(planes[0].Samples[planes[0].Index(x, y)],
                                                  Upsampled(planes[1], Components[1], x, y),
                                                  Upsampled(planes[2], Components[2], x, y));
    }
    return region;
}

void TJpegMarkInPlace::TState::TakeChanges(TPlane* planes, const TBitmap32& before,
                                           const TBitmap32& after, const QRect& pixels) const {
    // Luma per pixel; each chroma sample from the mean of the pixels it covers, and only when
    // the mark changed one of them.
    const TComponent& chroma = Components[1];
    for (int sy = pixels.top() / chroma.V; sy * chroma.V <= pixels.bottom(); ++sy)
        for (int sx = pixels.left() / chroma.H; sx * chroma.H <= pixels.right(); ++sx) {
            float cb = 0, cr = 0;
            int n = 0;
            bool changed = false;
            for (int y = sy * chroma.V; y < (sy + 1) * chroma.V && y <= pixels.bottom(); ++y)
                for (int x = sx * chroma.H; x < (sx + 1) * chroma.H && x <= pixels.right(); ++x) {
                    const TColor32 p = after.Pixel(x - pixels.left(), y - pixels.top());
                    const TYCbCr ycc =
                        RgbToYCbCr(RedComponent(p), GreenComponent(p), BlueComponent(p));
                    cb += ycc.Cb;
                    cr += ycc.Cr;
                    ++n;
                    if (p == before.Pixel(x - pixels.left(), y - pixels.top())) continue;
                    changed = true;
                    const std::size_t i = planes[0].Index(x, y);
                    planes[0].Samples[i] = ClampSample(ycc.Y);
                    planes[0].Changed[i] = 1;
                }
            if (!changed) continue;
            for (int c = 1; c < 3; ++c) {
                const std::size_t i = planes[c].Index(sx, sy);
                planes[c].Samples[i] = ClampSample((c == 1 ? cb : cr) / float(n));
                planes[c].Changed[i] = 1;
            }
        }
}

void TJpegMarkInPlace::TState::EncodeChanged(int c, const TPlane& plane, const QRect& mcus) {
    const TComponent& comp = Components[c];
    const int bx0 = mcus.left() * comp.McuBlocksX, by0 = mcus.top() * comp.McuBlocksY;
    const int bx1 = std::min((mcus.right() + 1) * comp.McuBlocksX, comp.BlocksX);
    const int by1 = std::min((mcus.bottom() + 1) * comp.McuBlocksY, comp.BlocksY);
    for (int by = by0; by < by1; ++by)
        for (int bx = bx0; bx < bx1; ++bx) {
            const std::size_t corner = plane.Index(bx * 8, by * 8);
            bool changed = false;
            for (int y = 0; y < 8 && !changed; ++y) {
                const std::uint8_t* row = &plane.Changed[corner + std::size_t(y * plane.Width)];
                changed = std::any_of(row, row + 8, [](std::uint8_t f) { return f != 0; });
            }
            // A block the mark left alone keeps its coefficients exactly.
            if (changed)
                EncodeJpegBlock(&plane.Samples[corner], plane.Width, comp.Quant,
                                Rows[c][std::size_t(by)][bx]);
        }
}

void TJpegMarkInPlace::TState::MarkRegion(const QRect& mcus, const TRegionPainter& paint) {
    // One MCU more on every side, so that the chroma interpolation at the edges sees the
    // neighbours it sees in a full decode.
    const QRect context = mcus.adjusted(-1, -1, 1, 1) & QRect(0, 0, McusX, McusY);
    TPlane planes[3] = {DecodePlane(0, context), DecodePlane(1, context), DecodePlane(2, context)};
    const QRect pixels =
        QRect(mcus.left() * McuW, mcus.top() * McuH, mcus.width() * McuW, mcus.height() * McuH) &
        QRect(0, 0, Width, Height);
    TBitmap32 region = ToPixels(planes, pixels);
    TBitmap32 before;
    before.Assign(region);
    const QSize stored(Width, Height);
    const QSize upright = OrientedSize(stored, Orientation);
    const QRect shown = SourceRect(InverseOrientation(Orientation), upright, pixels);
    ApplyOrientation(region, Orientation);
    paint(region, shown.topLeft());
    ApplyOrientation(region, InverseOrientation(Orientation));
    TakeChanges(planes, before, region, pixels);
    for (int c = 0; c < 3; ++c) EncodeChanged(c, planes[c], mcus);
}

namespace {

// Writes the coefficients as a new baseline file with the photo's tables and sampling. Only
// plain C data on the stack, for the error jump.
bool WriteCoefficients(jpeg_decompress_struct* source, jvirt_barray_ptr* coefficients,
                       unsigned char** buffer, unsigned long* size, char* message) {
    TErrorManager errors;
    jpeg_compress_struct encoder;
    std::memset(&encoder, 0, sizeof encoder);
    encoder.err = PrepareErrors(errors);
    if (setjmp(errors.Jump)) {
        std::memcpy(message, errors.Message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&encoder);
        return false;
    }
    jpeg_create_compress(&encoder);
    jpeg_mem_dest(&encoder, buffer, size);
    jpeg_copy_critical_parameters(source, &encoder);
    encoder.restart_interval = source->restart_interval;
    jpeg_write_coefficients(&encoder, coefficients);
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    return true;
}

}  // namespace

bool TJpegMarkInPlace::TState::AddMetadata(QByteArray& jpeg, QString& error) const {
    // As a result of the full path keeps it, but stored as the photo is: the tag that turns
    // it upright stays, and the XMP's orientation with it.
    TPictureMetadata meta = MetadataForWriting(Meta, QSize(Width, Height));
    meta.Xmp = Meta.Xmp;
    SetExifOrientation(meta.Exif, Orientation);
    if (!InsertJpegSegments(jpeg, JpegMetadataSegments(meta), -1)) {
        error = QStringLiteral("unexpected JPEG encoder output");
        return false;
    }
    return true;
}

bool TJpegMarkInPlace::TState::Write(QByteArray& out, QString& error) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool written = WriteCoefficients(&Decoder, Coefficients, &buffer, &size, message);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!written) {
        error = QString::fromUtf8(message);
        return false;
    }
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
    if (!AddMetadata(jpeg, error)) return false;
    out = std::move(jpeg);
    return true;
}

namespace {

// The segments from SOI to the end of SOS without the application and comment segments (the
// metadata is written anew), the JFIF header excepted; false when the walk finds no SOS.
bool HeaderWithoutMetadata(TByteView file, QByteArray& header, std::size_t& scanStart) {
    const std::uint8_t* p = file.Data;
    header = QByteArray("\xFF\xD8", 2);
    for (std::size_t pos = 2; pos + 4 <= file.Size;) {
        if (p[pos] != 0xFF) return false;
        const std::uint8_t marker = p[pos + 1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        const std::size_t length = (std::size_t(p[pos + 2]) << 8) | p[pos + 3];
        if (length < 2 || pos + 2 + length > file.Size) return false;
        const bool jfif = marker == 0xE0 && length >= 7 && std::memcmp(p + pos + 4, "JFIF", 5) == 0;
        const bool metadata = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
        if (!metadata || jfif)
            header.append(reinterpret_cast<const char*>(p + pos), qsizetype(length + 2));
        pos += 2 + length;
        if (marker == 0xDA) {
            scanStart = pos;
            return true;
        }
    }
    return false;
}

bool HuffmanTable(const JHUFF_TBL* source, TJpegHuffmanTable& table) {
    if (!source) return false;
    std::copy(std::begin(source->bits), std::end(source->bits), table.Bits.begin());
    std::copy(std::begin(source->huffval), std::end(source->huffval), table.Values.begin());
    return true;
}

}  // namespace

bool TJpegMarkInPlace::TState::PrepareSplice() {
    const jpeg_decompress_struct& d = Decoder;
    // One interleaved scan of the three components in frame order, no restart intervals.
    if (d.restart_interval != 0 || d.comps_in_scan != 3 || d.Ss != 0 || d.Se != 63 || d.Ah != 0 ||
        d.Al != 0)
        return false;
    TJpegScanLayout layout;
    layout.McusX = McusX;
    layout.McusY = McusY;
    for (int c = 0; c < 3; ++c) {
        const jpeg_component_info* info = d.cur_comp_info[c];
        if (info != &d.comp_info[c]) return false;
        auto& comp = layout.Components[std::size_t(c)];
        comp.H = info->h_samp_factor;
        comp.V = info->v_samp_factor;
        comp.DcTable = info->dc_tbl_no;
        comp.AcTable = info->ac_tbl_no;
        if (comp.DcTable < 0 || comp.DcTable > 3 || comp.AcTable < 0 || comp.AcTable > 3)
            return false;
        if (!HuffmanTable(d.dc_huff_tbl_ptrs[comp.DcTable],
                          layout.DcTables[std::size_t(comp.DcTable)]) ||
            !HuffmanTable(d.ac_huff_tbl_ptrs[comp.AcTable],
                          layout.AcTables[std::size_t(comp.AcTable)]))
            return false;
    }
    QByteArray header;
    if (!HeaderWithoutMetadata(File, header, ScanStart)) return false;
    return Scan.Open(File.Data + ScanStart, File.Size - ScanStart, layout);
}

bool TJpegMarkInPlace::TState::MarkBySplice(const std::vector<QRect>& regions,
                                            const TRegionPainter& paint, QByteArray& out) {
    int top = McusY, bottom = -1;
    for (const QRect& r : regions) {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
    // The changed rows, one more for the chroma context of the drawing and for the DC
    // predictors that follow, and one before for the context.
    Band = {};
    Band.First = std::max(top - 1, 0);
    Band.Last = bottom < 0 ? -1 : std::min(bottom + 1, McusY - 1);
    if (!Scan.Walk(Band)) return false;
    for (int c = 0; c < 3; ++c) {
        const int v = Components[c].McuBlocksY;
        for (int by = Band.First * v; by < (Band.Last + 1) * v; ++by)
            Rows[c][std::size_t(by)] = reinterpret_cast<JBLOCKROW>(Band.Block(c, 0, by));
    }
    for (const QRect& mcus : regions) MarkRegion(mcus, paint);
    QByteArray header;
    QByteArray entropy;
    std::size_t scanStart = 0;
    if (!HeaderWithoutMetadata(File, header, scanStart) ||
        !Scan.Splice(Band, bottom < 0 ? McusY : top, bottom < 0 ? McusY - 1 : Band.Last, entropy))
        return false;
    header.append(entropy);
    QString error;
    if (!AddMetadata(header, error)) return false;
    out = std::move(header);
    return true;
}

bool TJpegMarkInPlace::TState::MarkByLibrary(const std::vector<QRect>& regions,
                                             const TRegionPainter& paint, QByteArray& out,
                                             QString& error) {
    if (!Coefficients && (!ReadCoefficients() || !GatherRows())) {
        error = QStringLiteral("damaged JPEG data");
        return false;
    }
    for (const QRect& mcus : regions) MarkRegion(mcus, paint);
    return Write(out, error);
}

TJpegMarkInPlace::TJpegMarkInPlace() : m_state(std::make_unique<TState>()) {}

TJpegMarkInPlace::~TJpegMarkInPlace() = default;

bool TJpegMarkInPlace::Open(TByteView file, QString& reason) {
    m_state = std::make_unique<TState>();
    TState& s = *m_state;
    if (file.Size > 0xFFFFFFFFu) {
        reason = QStringLiteral("JPEG file too large");
        return false;
    }
    switch (s.ReadHeader(file)) {
        case TReadStep::Read:
            break;
        case TReadStep::Damaged:
            reason = QStringLiteral("damaged JPEG data");
            return false;
        case TReadStep::Unsupported:
            reason = QStringLiteral("not a baseline YCbCr JPEG with common chroma sampling");
            return false;
        case TReadStep::TooLarge:
            reason = QStringLiteral("picture too large");
            return false;
    }
    s.Describe();
    for (const TComponent& c : s.Components)
        if (!c.Quant || std::find(c.Quant, c.Quant + 64, 0) != c.Quant + 64) {
            reason = QStringLiteral("invalid quantisation table");
            return false;
        }
    s.File = file;
    TJpegHeaderInfo info;
    ReadJpegHeaderInfo(file, info);
    s.Meta = info.Meta;
    s.Orientation = ExifOrientation(s.Meta.Exif);
    s.Splices = s.PrepareSplice();
    // Without the fast way the library reads every coefficient now, so that damage shows here.
    if (!s.Splices && (!s.ReadCoefficients() || !s.GatherRows())) {
        reason = QStringLiteral("damaged JPEG data");
        return false;
    }
    return true;
}

QSize TJpegMarkInPlace::UprightSize() const {
    return OrientedSize(QSize(m_state->Width, m_state->Height), m_state->Orientation);
}

bool TJpegMarkInPlace::Mark(const std::vector<QRect>& areas, const TRegionPainter& paint,
                            QByteArray& out, QString& error) {
    TState& s = *m_state;
    if (!s.DecoderMade || s.Width == 0) {
        error = QStringLiteral("no photo opened");
        return false;
    }
    const QSize stored(s.Width, s.Height);
    // The MCUs each area touches; overlapping ones merge, so that every pixel is drawn once
    // and in the painter's order.
    std::vector<QRect> regions;
    for (const QRect& area : areas) {
        const QRect clipped = area & QRect(QPoint(0, 0), UprightSize());
        if (clipped.isEmpty()) continue;
        const QRect px = SourceRect(s.Orientation, stored, clipped);
        QRect mcus(QPoint(px.left() / s.McuW, px.top() / s.McuH),
                   QPoint(px.right() / s.McuW, px.bottom() / s.McuH));
        for (auto it = regions.begin(); it != regions.end();) {
            if (it->intersects(mcus)) {
                mcus |= *it;
                regions.erase(it);
                it = regions.begin();
            } else {
                ++it;
            }
        }
        regions.push_back(mcus);
    }
    // The fast way fails only on damaged data or a symbol the photo's Huffman tables lack; the
    // library's way then decides.
    if (s.Splices && s.MarkBySplice(regions, paint, out)) return true;
    s.Splices = false;
    return s.MarkByLibrary(regions, paint, out, error);
}
