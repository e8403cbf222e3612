#include "TResampling.h"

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

constexpr int kWeightBits = 14;

TFixedTaps FixedTaps(const TTapTable& t) {
    TFixedTaps f{t.First, t.Count, t.Index, {}};
    f.Weight.resize(t.Weight.size());
    for (std::size_t i = 0; i < t.First.size(); ++i) {
        const int first = t.First[i], last = first + t.Count[i];
        int sum = 0, largest = first;
        for (int k = first; k < last; ++k) {
            f.Weight[k] = std::int32_t(std::lround(t.Weight[k] * (1 << kWeightBits)));
            sum += f.Weight[k];
            if (f.Weight[k] > f.Weight[largest]) largest = k;
        }
        // Rounding must neither brighten nor darken a flat area.
        f.Weight[largest] += (1 << kWeightBits) - sum;
    }
    return f;
}

// The column sums of one destination row's taps, kept with 6 bits below the byte; in chunks
// that stay in the first-level cache. Built for AVX2 as well where the processor has it.
[[gnu::target_clones("avx2", "default")]] void ColumnSums(const TBitmap32& src,
                                                          const TFixedTaps& ty, int y,
                                                          std::int32_t* sums) {
    const std::size_t n = std::size_t(src.Width()) * 4;
    const int first = ty.First[y], last = first + ty.Count[y];
    const auto row = [&](int k) {
        return reinterpret_cast<const std::uint8_t*>(src.ScanLine(ty.Index[k]));
    };
    constexpr std::size_t kChunk = 4096;
    for (std::size_t c0 = 0; c0 < n; c0 += kChunk) {
        const std::size_t c1 = std::min(n, c0 + kChunk);
        const std::uint8_t* s = row(first);
        std::int32_t w = ty.Weight[first];
        for (std::size_t c = c0; c < c1; ++c) sums[c] = w * s[c];
        for (int k = first + 1; k < last; ++k) {
            s = row(k);
            w = ty.Weight[k];
            for (std::size_t c = c0; c < c1; ++c) sums[c] += w * s[c];
        }
        for (std::size_t c = c0; c < c1; ++c) sums[c] = (sums[c] + 128) >> 8;
    }
}

// The four channels of a pixel side by side.
using TLanes = std::int32_t __attribute__((vector_size(16)));

// The row's taps across the column sums; alpha comes out opaque.
[[gnu::target_clones("avx2", "default")]] void RowTaps(TColor32* out, const TFixedTaps& tx,
                                                       const std::int32_t* sums) {
    constexpr int kShift = 2 * kWeightBits - 8;
    for (std::size_t x = 0; x < tx.First.size(); ++x) {
        TLanes sum = {0, 0, 0, 0};
        for (int k = tx.First[x]; k < tx.First[x] + tx.Count[x]; ++k) {
            TLanes p;
            std::memcpy(&p, sums + std::size_t(tx.Index[k]) * 4, sizeof p);
            sum += p * tx.Weight[k];
        }
        sum = (sum + (1 << (kShift - 1))) >> kShift;
        sum = sum > 255 ? 255 : sum;
        out[x] = 0xFF000000u | (std::uint32_t(sum[2]) << 16) | (std::uint32_t(sum[1]) << 8) |
                 std::uint32_t(sum[0]);
    }
}

}  // namespace

void StretchOpaque(TBitmap32& dst, const TBitmap32& src) {
    if (dst.Empty() || src.Empty()) return;
    const TResamplerKind kind = TResamplerKind::Linear;
    const TFixedTaps tx =
        FixedTaps(BuildTaps(kind, pamSafe, dst.Width(), 0, src.Width(), src.Width()));
    const TFixedTaps ty =
        FixedTaps(BuildTaps(kind, pamSafe, dst.Height(), 0, src.Height(), src.Height()));
    std::vector<std::int32_t> sums(std::size_t(src.Width()) * 4);
    for (int y = 0; y < dst.Height(); ++y) {
        ColumnSums(src, ty, y, sums.data());
        RowTaps(dst.ScanLine(y), tx, sums.data());
    }
}

void StretchLayer(TBitmap32& dst, const TBitmap32& layer, QPoint at, QSize canvas,
                  TCombine combine) {
    if (layer.Empty() || dst.Empty() || canvas.isEmpty()) return;
    if (combine.Mode != cmCopy && combine.MasterAlpha == 0) return;
    // The canvas's own edges are seen as a resize of the canvas sees them; only then does the
    // layer cut the taps down to its pixels.
    const TResamplerKind kind = layer.Resampler.Kind;
    TTapTable tx = BuildTaps(kind, pamSafe, dst.Width(), 0, canvas.width(), canvas.width());
    TTapTable ty = BuildTaps(kind, pamSafe, dst.Height(), 0, canvas.height(), canvas.height());
    ShiftTaps(tx, at.x(), layer.Width());
    ShiftTaps(ty, at.y(), layer.Height());
    const auto [left, right] = CoveredRange(tx);
    const auto [top, bottom] = CoveredRange(ty);
    const TRect clip{left, top, right, bottom};
    if (clip.IsEmpty()) return;
    FilteredRows(dst, clip, dst.BoundsRect(), layer, tx, ty, combine);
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
