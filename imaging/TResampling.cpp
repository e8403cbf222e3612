#include "TResampling.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "TBlend.h"

namespace {

// Source taps of one destination coordinate along one axis. Index -1 is a tap outside the
// source seen as fully transparent.
struct TTapTable {
    std::vector<int> First;  // per destination coordinate: offset into Index/Weight
    std::vector<int> Count;
    std::vector<int> Index;
    std::vector<float> Weight;
};

float TapWeight(TResamplerKind kind, double scale, double center, double lo, double hi, int j) {
    if (kind == TResamplerKind::Draft && scale < 1) {
        // Box: overlap of source pixel [j, j+1) with the destination pixel's footprint.
        return float(std::max(0.0, std::min(hi, j + 1.0) - std::max(lo, double(j))));
    }
    const double filterScale = scale < 1 ? scale : 1.0;  // widen the tent when shrinking
    return float(std::max(0.0, 1.0 - std::abs(j + 0.5 - center) * filterScale));
}

// Builds the taps for destination coordinates [0, dn) over source span [s0, s0 + sn) inside a
// bitmap of extent [0, limit).
TTapTable BuildTaps(TResamplerKind kind, TPixelAccessMode mode, int dn, int s0, int sn, int limit) {
    TTapTable t;
    t.First.resize(dn);
    t.Count.resize(dn);
    const double scale = double(dn) / sn;
    const double radius = (scale < 1 ? 1.0 / scale : 1.0) + 1.0;
    for (int i = 0; i < dn; ++i) {
        const double lo = s0 + i / scale, hi = s0 + (i + 1) / scale;
        const double center = s0 + (i + 0.5) / scale;
        t.First[i] = int(t.Index.size());
        if (kind == TResamplerKind::Nearest) {
            t.Index.push_back(std::clamp(int(std::floor(center)), s0, s0 + sn - 1));
            t.Weight.push_back(1.0f);
            t.Count[i] = 1;
            continue;
        }
        float sum = 0;
        for (int j = int(std::floor(center - radius)); j <= int(std::ceil(center + radius)); ++j) {
            const float w = TapWeight(kind, scale, center, lo, hi, j);
            if (w <= 0) continue;
            int index = j;
            if (j < 0 || j >= limit)
                index = mode == pamTransparentEdge ? -1 : std::clamp(j, 0, limit - 1);
            t.Index.push_back(index);
            t.Weight.push_back(w);
            sum += w;
        }
        for (std::size_t k = t.First[i]; k < t.Index.size(); ++k) t.Weight[k] /= sum;
        t.Count[i] = int(t.Index.size()) - t.First[i];
    }
    return t;
}

TColor32 Unpremultiply(float a, float r, float g, float b) {
    if (a <= 0.0f) return 0;
    const float inv = 1.0f / a;
    const auto channel = [](float v) { return std::uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    return (channel(a) << 24) | (channel(r * inv) << 16) | (channel(g * inv) << 8) |
           channel(b * inv);
}

void NearestRows(TBitmap32& dst, const TRect& clip, const TRect& dstRect, const TBitmap32& src,
                 const TTapTable& tx, const TTapTable& ty, TCombine combine) {
    std::vector<TColor32> row(clip.Width());
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const TColor32* s = src.ScanLine(ty.Index[ty.First[y - dstRect.Top]]);
        for (int x = clip.Left; x < clip.Right; ++x)
            row[x - clip.Left] = s[tx.Index[tx.First[x - dstRect.Left]]];
        blend::CombineRow(dst.ScanLine(y) + clip.Left, row.data(), row.size(), combine);
    }
}

void FilteredRows(TBitmap32& dst, const TRect& clip, const TRect& dstRect, const TBitmap32& src,
                  const TTapTable& tx, const TTapTable& ty, TCombine combine) {
    // Source columns the clipped destination needs.
    int colLo = src.Width(), colHi = -1;
    for (int x = clip.Left; x < clip.Right; ++x) {
        const int i = x - dstRect.Left;
        for (int k = tx.First[i]; k < tx.First[i] + tx.Count[i]; ++k)
            if (tx.Index[k] >= 0)
                colLo = std::min(colLo, tx.Index[k]), colHi = std::max(colHi, tx.Index[k]);
    }
    const int cols = std::max(0, colHi - colLo + 1);
    std::vector<float> acc(std::size_t(cols) * 4);
    std::vector<TColor32> row(clip.Width());
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        // Vertical pass: alpha-weighted column sums of the taps of this row.
        std::fill(acc.begin(), acc.end(), 0.0f);
        const int iy = y - dstRect.Top;
        for (int k = ty.First[iy]; k < ty.First[iy] + ty.Count[iy]; ++k) {
            if (ty.Index[k] < 0) continue;
            const TColor32* s = src.ScanLine(ty.Index[k]) + colLo;
            const float w = ty.Weight[k];
            float* a = acc.data();
            for (int c = 0; c < cols; ++c, a += 4) {
                const TColor32 p = s[c];
                const float wa = w * float(p >> 24);
                a[0] += wa;
                a[1] += wa * float((p >> 16) & 0xFF);
                a[2] += wa * float((p >> 8) & 0xFF);
                a[3] += wa * float(p & 0xFF);
            }
        }
        // Horizontal pass.
        for (int x = clip.Left; x < clip.Right; ++x) {
            const int ix = x - dstRect.Left;
            float sa = 0, sr = 0, sg = 0, sb = 0;
            for (int k = tx.First[ix]; k < tx.First[ix] + tx.Count[ix]; ++k) {
                if (tx.Index[k] < 0) continue;
                const float* a = &acc[std::size_t(tx.Index[k] - colLo) * 4];
                const float w = tx.Weight[k];
                sa += w * a[0], sr += w * a[1], sg += w * a[2], sb += w * a[3];
            }
            row[x - clip.Left] = Unpremultiply(sa, sr, sg, sb);
        }
        blend::CombineRow(dst.ScanLine(y) + clip.Left, row.data(), row.size(), combine);
    }
}

// Moves taps taken on a canvas onto a layer lying at `offset` on it, `size` long; taps off the
// layer see transparency.
void ShiftTaps(TTapTable& t, int offset, int size) {
    for (int& index : t.Index) {
        if (index < 0) continue;
        index -= offset;
        if (index < 0 || index >= size) index = -1;
    }
}

// The destination coordinates with at least one tap on the layer: [first, last).
std::pair<int, int> CoveredRange(const TTapTable& t) {
    int first = int(t.First.size()), last = 0;
    for (int i = 0; i < int(t.First.size()); ++i)
        for (int k = t.First[i]; k < t.First[i] + t.Count[i]; ++k)
            if (t.Index[k] >= 0) {
                first = std::min(first, i);
                last = i + 1;
                break;
            }
    return {first, last};
}

// Taps in fixed point for opaque pictures: weights in units of 1/16384, summing to exactly 1.
struct TFixedTaps {
    std::vector<int> First;
    std::vector<int> Count;
    std::vector<int> Index;
    std::vector<std::int32_t> Weight;
};

// Along rows the weights have 14 bits; down the columns 7, so that the column sums of bytes fit
// 16 bits and twice as many go through the vector unit at once (the sums then carry 7 bits below
// the byte, and a tap's rounding moves a result by well under a level).
constexpr int kRowBits = 14;
constexpr int kColumnBits = 7;

TFixedTaps FixedTaps(const TTapTable& t, int bits) {
    TFixedTaps f{t.First, t.Count, t.Index, {}};
    f.Weight.resize(t.Weight.size());
    for (std::size_t i = 0; i < t.First.size(); ++i) {
        const int first = t.First[i], last = first + t.Count[i];
        int sum = 0, largest = first;
        for (int k = first; k < last; ++k) {
            f.Weight[k] = std::int32_t(std::lround(double(t.Weight[k]) * double(1 << bits)));
            sum += f.Weight[k];
            if (f.Weight[k] > f.Weight[largest]) largest = k;
        }
        // Rounding must neither brighten nor darken a flat area.
        f.Weight[largest] += (1 << bits) - sum;
    }
    return f;
}

// The column sums of one destination row's taps, in chunks that stay in the first-level cache.
// Built for AVX2 as well where the processor has it.
[[gnu::target_clones("avx2", "default")]] void ColumnSums(const TBitmap32& src,
                                                          const TFixedTaps& ty, int y,
                                                          std::uint16_t* sums) {
    const std::size_t n = std::size_t(src.Width()) * 4;
    const int first = ty.First[y], last = first + ty.Count[y];
    const auto row = [&](int k) {
        return reinterpret_cast<const std::uint8_t*>(src.ScanLine(ty.Index[k]));
    };
    constexpr std::size_t kChunk = 8192;
    for (std::size_t c0 = 0; c0 < n; c0 += kChunk) {
        const std::size_t c1 = std::min(n, c0 + kChunk);
        const std::uint8_t* s = row(first);
        auto w = std::uint16_t(ty.Weight[first]);
        for (std::size_t c = c0; c < c1; ++c) sums[c] = std::uint16_t(w * s[c]);
        for (int k = first + 1; k < last; ++k) {
            s = row(k);
            w = std::uint16_t(ty.Weight[k]);
            for (std::size_t c = c0; c < c1; ++c) sums[c] = std::uint16_t(sums[c] + w * s[c]);
        }
    }
}

// Taps along a row as one run of neighbouring pixels per destination pixel, all runs equally
// long and of an even length (zero weights fill the short ones), so that the inner loop has no
// table to follow and takes two taps at a time.
struct TRunTaps {
    std::vector<int> Start;
    int Pairs = 0;
    std::vector<std::int32_t> Weight;  // per destination pixel, Pairs weights of two taps
};

// `limit` pixels and, beyond them, one of weight 0 to round a run up to an even length.
TRunTaps RunTaps(const TFixedTaps& f, int limit) {
    const std::size_t n = f.First.size();
    std::vector<int> lo(n, limit), hi(n, -1);
    int length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = f.First[i]; k < f.First[i] + f.Count[i]; ++k)
            lo[i] = std::min(lo[i], f.Index[k]), hi[i] = std::max(hi[i], f.Index[k]);
        length = std::max(length, hi[i] - lo[i] + 1);
    }
    length = std::min(length, limit);
    length += length % 2;
    TRunTaps r;
    r.Pairs = length / 2;
    r.Start.resize(n);
    r.Weight.assign(n * std::size_t(r.Pairs), 0);
    std::vector<std::int32_t> run(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < n; ++i) {
        r.Start[i] = std::max(0, std::min(lo[i], limit + 1 - length));
        std::fill(run.begin(), run.end(), 0);
        // Taps the edge repeats fall on one pixel.
        for (int k = f.First[i]; k < f.First[i] + f.Count[i]; ++k)
            run[f.Index[k] - r.Start[i]] += f.Weight[k];
        for (std::size_t j = 0; j < std::size_t(r.Pairs); ++j)
            r.Weight[i * std::size_t(r.Pairs) + j] = run[2 * j] | (run[2 * j + 1] << 16);
    }
    return r;
}

// Neighbouring pixels' column sums side by side: pair i holds the blue of pixels i and i + 1,
// then their green, red and alpha, so that one multiply-add takes two taps of four channels.
// The sums hold two pixels of 0 beyond the row.
struct alignas(16) TPair {
    std::int16_t Lanes[8];
};

void PairUp(const std::uint16_t* sums, int pixels, TPair* out) {
    auto* pairs = reinterpret_cast<__m128i*>(out);
    for (int i = 0; i < pixels; i += 2) {
        const std::uint16_t* s = sums + 4 * std::size_t(i);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4));
        pairs[i] = _mm_unpacklo_epi16(a, b);
        pairs[i + 1] = _mm_unpackhi_epi16(a, b);
    }
}

// The row's taps across the paired column sums; alpha comes out opaque.
void RowTaps(TColor32* out, const TRunTaps& tx, const TPair* paired) {
    const auto* pairs = reinterpret_cast<const __m128i*>(paired);
    constexpr int kShift = kRowBits + kColumnBits;
    const __m128i half = _mm_set1_epi32(1 << (kShift - 1));
    const std::int32_t* w = tx.Weight.data();
    for (std::size_t x = 0; x < tx.Start.size(); ++x, w += tx.Pairs) {
        const __m128i* p = pairs + tx.Start[x];
        __m128i sum = half;
        for (int j = 0; j < tx.Pairs; ++j)
            sum = _mm_add_epi32(sum, _mm_madd_epi16(p[2 * std::size_t(j)], _mm_set1_epi32(w[j])));
        sum = _mm_srai_epi32(sum, kShift);
        // Packing saturates: the channels end within 0 to 255.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
        out[x] = 0xFF000000u | std::uint32_t(_mm_cvtsi128_si32(bytes));
    }
}

}  // namespace

void StretchOpaque(TBitmap32& dst, const TBitmap32& src) {
    if (dst.Empty() || src.Empty()) return;
    const TResamplerKind kind = TResamplerKind::Linear;
    const int w = src.Width();
    const TRunTaps tx =
        RunTaps(FixedTaps(BuildTaps(kind, pamSafe, dst.Width(), 0, w, w), kRowBits), w);
    const TFixedTaps ty = FixedTaps(
        BuildTaps(kind, pamSafe, dst.Height(), 0, src.Height(), src.Height()), kColumnBits);
    std::vector<std::uint16_t> sums((std::size_t(w) + 2) * 4, 0);
    std::vector<TPair> pairs(std::size_t(w) + 2);
    for (int y = 0; y < dst.Height(); ++y) {
        ColumnSums(src, ty, y, sums.data());
        PairUp(sums.data(), w, pairs.data());
        RowTaps(dst.ScanLine(y), tx, pairs.data());
    }
}

TBitmap32 ScaleLayer(const TBitmap32& layer, QPoint at, QSize canvas, QSize scaled,
                     QPoint& scaledAt) {
    if (layer.Empty() || canvas.isEmpty() || scaled.isEmpty()) return {};
    // The canvas's own edges are seen as a resize of the canvas sees them; only then does the
    // layer cut the taps down to its pixels.
    const TResamplerKind kind = layer.Resampler.Kind;
    TTapTable tx = BuildTaps(kind, pamSafe, scaled.width(), 0, canvas.width(), canvas.width());
    TTapTable ty = BuildTaps(kind, pamSafe, scaled.height(), 0, canvas.height(), canvas.height());
    ShiftTaps(tx, at.x(), layer.Width());
    ShiftTaps(ty, at.y(), layer.Height());
    const auto [left, right] = CoveredRange(tx);
    const auto [top, bottom] = CoveredRange(ty);
    if (left >= right || top >= bottom) return {};
    TBitmap32 out(right - left, bottom - top);
    const TRect place{-left, -top, scaled.width() - left, scaled.height() - top};
    FilteredRows(out, out.BoundsRect(), place, layer, tx, ty, TCombine{cmCopy});
    scaledAt = QPoint(left, top);
    return out;
}

void StretchDraw(TBitmap32& dst, const TRect& dstRect, const TBitmap32& src, const TRect& srcRect,
                 TCombine combine) {
    if (dstRect.IsEmpty() || srcRect.IsEmpty() || src.Empty() || dst.Empty()) return;
    if (combine.Mode != cmCopy && combine.MasterAlpha == 0) return;
    const TRect s{std::max(srcRect.Left, 0), std::max(srcRect.Top, 0),
                  std::min(srcRect.Right, src.Width()), std::min(srcRect.Bottom, src.Height())};
    if (s.IsEmpty()) return;
    const TRect clip{std::max(dstRect.Left, 0), std::max(dstRect.Top, 0),
                     std::min(dstRect.Right, dst.Width()), std::min(dstRect.Bottom, dst.Height())};
    if (clip.IsEmpty()) return;

    const TResampler& r = src.Resampler;
    const TTapTable tx =
        BuildTaps(r.Kind, r.PixelAccessMode, dstRect.Width(), s.Left, s.Width(), src.Width());
    const TTapTable ty =
        BuildTaps(r.Kind, r.PixelAccessMode, dstRect.Height(), s.Top, s.Height(), src.Height());
    if (r.Kind == TResamplerKind::Nearest)
        NearestRows(dst, clip, dstRect, src, tx, ty, combine);
    else
        FilteredRows(dst, clip, dstRect, src, tx, ty, combine);
}
