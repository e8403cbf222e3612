/*
 * Decodes JPEG 2000 through OpenJPEG, both as the boxed file and as the bare codestream. Each
 * public call builds a TJp2Decoder over the file bytes and reads the header, which must come
 * before Size or Decode because both use m_image. ReadSize stops after the header. Read goes on to
 * Decode, which checks the declared size against the pixel limit and the file's byte count and may
 * pick a reduced resolution level from the hints. After decoding, it maps every output pixel to
 * each component's sample, scaled to 8 bits. Any message the library reported through
 * CollectMessages is appended to the failure text.
 */
#include "TJp2Reader.h"

#include <algorithm>
#include <cstring>

#include "TFormatBytes.h"
#include "TOpenJpegStream.h"

namespace {

constexpr std::uint8_t kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                            0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr std::uint8_t kCodestreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};
// Wavelet coding can pack a flat picture very tightly, but not beyond this many pixels a
// byte; a header that declares more is a decompression bomb.
constexpr std::uint64_t kMaxPixelsPerByte = 4096;

// Heads shorter than the signature never match; the result picks the JP2 codec over the bare
// codestream one.
bool IsJp2(TByteView head) {
    return head.Size >= sizeof kJp2Signature &&
           std::memcmp(head.Data, kJp2Signature, sizeof kJp2Signature) == 0;
}

bool IsCodestream(TByteView head) {
    return head.Size >= sizeof kCodestreamStart &&
           std::memcmp(head.Data, kCodestreamStart, sizeof kCodestreamStart) == 0;
}

// Ceiling of v / 2^p, summed in 64 bits so that adding 2^p - 1 cannot wrap: v = 1001, p = 2 gives
// (1001 + 3) >> 2 = 251.
std::uint32_t CeilDivPow2(std::uint32_t v, unsigned p) {
    return std::uint32_t((std::uint64_t(v) + (std::uint64_t(1) << p) - 1) >> p);
}

// A decoder with its header read; the size is known, the pixels are not decoded yet.
class TJp2Decoder {
public:
    explicit TJp2Decoder(TByteView file) : m_memory{file, nullptr, 0} {}

    bool ReadHeader(QString& error) {
        m_stream = OpenReadStream(m_memory);
        // The codec is chosen from the leading bytes, whatever the extension says.
        m_codec.reset(opj_create_decompress(IsJp2(m_memory.Input) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
        if (!m_stream || !m_codec) return Fail(error, "cannot start the JPEG 2000 decoder");
        // Registered before setup and header reading, so their messages are already in
        // m_libraryError when Fail reports.
        CollectMessages(m_codec.get(), m_libraryError);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        opj_image_t* image = nullptr;
        const bool ok = opj_setup_decoder(m_codec.get(), &parameters) &&
                        opj_read_header(m_stream.get(), m_codec.get(), &image);
        // Taken into ownership even when reading failed, so any image the library returned is
        // released.
        m_image.reset(image);
        // A non-empty extent here is what keeps the subtractions in Size and Decode positive.
        if (!ok || !m_image || m_image->numcomps == 0 || m_image->x1 <= m_image->x0 ||
            m_image->y1 <= m_image->y0)
            return Fail(error, "invalid JPEG 2000 header");
        return true;
    }

    // The reduced grid size is ceil(x1 / 2^r) - ceil(x0 / 2^r): x0 = 3, x1 = 1003, r = 1 gives 502
    // - 2 = 500.
    QSize Size(unsigned reduce = 0) const {
        return QSize(int(CeilDivPow2(m_image->x1, reduce) - CeilDivPow2(m_image->x0, reduce)),
                     int(CeilDivPow2(m_image->y1, reduce) - CeilDivPow2(m_image->y0, reduce)));
    }

    bool Decode(const TDecodeOptions& options, TBitmap32& out, TPictureMetadata& meta,
                QString& error) {
        // Limits are checked on the full-resolution size, so a small hint does not let an
        // oversized picture through.
        const std::int64_t w = std::int64_t(m_image->x1) - m_image->x0;
        const std::int64_t h = std::int64_t(m_image->y1) - m_image->y0;
        if (!CheckPictureSize(w, h, options.MaxPixels, error) ||
            !CheckExpansion(std::uint64_t(w) * std::uint64_t(h), m_memory.Input.Size,
                            kMaxPixelsPerByte, error))
            return false;
        const unsigned reduce = ReduceFor(options);
        if (reduce > 0 && !opj_set_decoded_resolution_factor(m_codec.get(), reduce))
            return Fail(error, "cannot reduce the JPEG 2000 resolution");
        if (!opj_decode(m_codec.get(), m_stream.get(), m_image.get()) ||
            !opj_end_decompress(m_codec.get(), m_stream.get()))
            return Fail(error, "cannot decode the JPEG 2000 picture");
        // Checked after decoding, because the data is only filled then; a precision of at most 31
        // keeps the shifts in Sample within 64 bits.
        for (unsigned c = 0; c < m_image->numcomps; ++c) {
            const opj_image_comp_t& comp = m_image->comps[c];
            if (!comp.data || comp.w == 0 || comp.h == 0 || comp.prec == 0 || comp.prec > 31)
                return Fail(error, "invalid JPEG 2000 component");
        }
        // The reduced size, which components of other sizes are scaled to by Sample.
        const QSize size = Size(reduce);
        if (size.isEmpty()) return Fail(error, "invalid JPEG 2000 size");
        TBitmap32 picture(size.width(), size.height());
        Convert(picture);
        if (m_image->icc_profile_buf && m_image->icc_profile_len > 0)
            meta.Icc = QByteArray(reinterpret_cast<const char*>(m_image->icc_profile_buf),
                                  qsizetype(m_image->icc_profile_len));
        // out changes only on success; meta may already hold the ICC profile.
        out = std::move(picture);
        return true;
    }

private:
    bool Fail(QString& error, const char* what) const {
        error = QString::fromUtf8(what);
        if (!m_libraryError.isEmpty()) error += QStringLiteral(": ") + m_libraryError;
        return false;
    }

    // The smallest resolution level that still covers both hints.
    unsigned ReduceFor(const TDecodeOptions& options) const {
        if (options.HintWidth <= 0 || options.HintHeight <= 0) return 0;
        unsigned levels = 0;
        // The resolution count of the default tile's first component; when no info is available it
        // stays 0, so nothing is reduced.
        if (opj_codestream_info_v2_t* info = opj_get_cstr_info(m_codec.get())) {
            levels = info->m_default_tile_info.tccp_info
                         ? info->m_default_tile_info.tccp_info[0].numresolutions
                         : 0;
            opj_destroy_cstr_info(&info);
        }
        unsigned reduce = 0;
        // Example: 4000 x 3000 with 6 levels and hints 900 x 600 gives 2000 x 1500 at 1 and 1000 x
        // 750 at 2. At 3 it would be 500 x 375, which is too small, so reduce is 2.
        while (reduce + 1 < levels) {
            const QSize next = Size(reduce + 1);
            if (next.width() < options.HintWidth || next.height() < options.HintHeight) break;
            ++reduce;
        }
        return reduce;
    }

    // Component c's sample under output pixel (x, y), scaled to 8 bits.
    std::uint8_t Sample(unsigned c, int x, int y, const QSize& size) const {
        const opj_image_comp_t& comp = m_image->comps[c];
        // Nearest sample by proportion, clamped to the last one: a 500-wide component under a
        // 1000-wide output maps x = 999 to 499.
        const std::size_t cx =
            std::min<std::size_t>(std::size_t(x) * comp.w / std::size_t(size.width()), comp.w - 1);
        const std::size_t cy =
            std::min<std::size_t>(std::size_t(y) * comp.h / std::size_t(size.height()), comp.h - 1);
        std::int64_t v = comp.data[cy * comp.w + cx];
        // Signed samples are shifted up by half the range, clamped, then scaled to 0..255 with
        // rounding. With prec 12, max is 4095 and v = 2048 gives 524287 / 4095 = 128.
        if (comp.sgnd) v += std::int64_t(1) << (comp.prec - 1);
        const std::int64_t max = (std::int64_t(1) << comp.prec) - 1;
        v = std::clamp<std::int64_t>(v, 0, max);
        return std::uint8_t((v * 255 + max / 2) / max);
    }

    void Convert(TBitmap32& picture) const {
        const unsigned n = m_image->numcomps;
        const bool cmyk = m_image->color_space == OPJ_CLRSPC_CMYK && n >= 4;
        const bool ycc = m_image->color_space == OPJ_CLRSPC_SYCC && n >= 3;
        // Four colour components for CMYK and three for any other picture with three or more;
        // fewer components are read as grey, so a two-component picture is grey with alpha.
        const unsigned colors = cmyk ? 4 : (n >= 3 ? 3 : 1);
        // The first component past the colours is alpha, as other readers take it.
        const int alpha = n > colors ? int(colors) : -1;
        const QSize size(picture.Width(), picture.Height());
        for (int y = 0; y < size.height(); ++y) {
            TColor32* row = picture.ScanLine(y);
            for (int x = 0; x < size.width(); ++x) {
                const std::uint8_t a = alpha >= 0 ? Sample(unsigned(alpha), x, y, size) : 255;
                if (colors == 1) {
                    const std::uint8_t g = Sample(0, x, y, size);
                    row[x] = Color32(g, g, g, a);
                } else if (cmyk) {
                    // Samples count as ink amounts. Each channel is (255 - ink) scaled by the
                    // light left after black: C = 0 and K = 0 give 255.
                    const int k = 255 - Sample(3, x, y, size);
                    const auto ink = [k](int c) {
                        return std::uint8_t(((255 - c) * k + 127) / 255);
                    };
                    row[x] = Color32(ink(Sample(0, x, y, size)), ink(Sample(1, x, y, size)),
                                     ink(Sample(2, x, y, size)), a);
                } else if (ycc) {
                    row[x] = FromYcc(Sample(0, x, y, size), Sample(1, x, y, size),
                                     Sample(2, x, y, size), a);
                } else {
                    row[x] = Color32(Sample(0, x, y, size), Sample(1, x, y, size),
                                     Sample(2, x, y, size), a);
                }
            }
        }
    }

    // Full-range conversion, rounded by adding a half before clamping and truncating.
    static TColor32 FromYcc(int yy, int cb, int cr, std::uint8_t a) {
        const auto clamp = [](double v) { return std::uint8_t(std::clamp(v + 0.5, 0.0, 255.0)); };
        return Color32(clamp(yy + 1.402 * (cr - 128)),
                       clamp(yy - 0.344136 * (cb - 128) - 0.714136 * (cr - 128)),
                       clamp(yy + 1.772 * (cb - 128)), a);
    }

    // Declared before the stream so that it is destroyed after it; the members are destroyed in
    // reverse order.
    TOpjMemory m_memory;
    TOpjStream m_stream;
    TOpjCodec m_codec;
    TOpjImage m_image;
    QString m_libraryError;
};

}  // namespace

// The extension is ignored; only the leading bytes decide.
bool TJp2Reader::Accepts(const QString&, TByteView head) const {
    return IsJp2(head) || IsCodestream(head);
}

// Reads only the header and reports the full-resolution size, with no hints applied.
bool TJp2Reader::ReadSize(TByteView file, const QString&, QSize& size, QString& error) {
    TJp2Decoder decoder(file);
    if (!decoder.ReadHeader(error)) return false;
    size = decoder.Size();
    return true;
}

bool TJp2Reader::Read(TByteView file, const QString&, const TDecodeOptions& options, TBitmap32& out,
                      TPictureMetadata& meta, QString& error) {
    TJp2Decoder decoder(file);
    // Decode runs only when the header was read.
    return decoder.ReadHeader(error) && decoder.Decode(options, out, meta, error);
}
