#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "TBitmap32.h"

// The combine modes of TCombineMode, one row at a time. The weight of a sample is
// w = Sa/255 * M/255 in 8-bit arithmetic rounded to nearest. Rows are contiguous; the loops
// carry no branches on pixel values so that the compiler can vectorise them.
namespace blend {

// round(x / 255) for 0 <= x <= 255 * 255.
constexpr std::uint32_t Div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Colour by the blend rule, alpha by "over": Da + w * (255 - Da).
constexpr TColor32 MergePixel(TColor32 s, TColor32 d, std::uint32_t master) {
    const std::uint32_t w = Div255((s >> 24) * master);
    const std::uint32_t iw = 255 - w;
    const std::uint32_t da = d >> 24;
    const std::uint32_t a = da + Div255(w * (255 - da));
    const std::uint32_t r = Div255(((s >> 16) & 0xFF) * w + ((d >> 16) & 0xFF) * iw);
    const std::uint32_t g = Div255(((s >> 8) & 0xFF) * w + ((d >> 8) & 0xFF) * iw);
    const std::uint32_t b = Div255((s & 0xFF) * w + (d & 0xFF) * iw);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Straight-alpha "over": alpha as MergePixel, colour (S * w * 255 + D * Da * (255 - w)) divided
// by alpha * 255. Every numerator stays below 2^24, so float arithmetic is within a unit anywhere
// and exact where it matters: on a transparent destination the quotient is whole (the sample
// keeps its colour), on an opaque one it is x / 255, at least 1/510 away from a rounding
// boundary, so the result equals MergePixel's.
inline TColor32 OverPixel(TColor32 s, TColor32 d, std::uint32_t master) {
    const std::int32_t w = std::int32_t(Div255((s >> 24) * master));
    const std::int32_t da = std::int32_t(d >> 24);
    const std::int32_t a = da + std::int32_t(Div255(std::uint32_t(w * (255 - da))));
    const std::int32_t ws = w * 255, wd = da * (255 - w);
    const float inv = 1.0f / float((a | std::int32_t(a == 0)) * 255);
    const auto channel = [&](int shift) {
        const std::int32_t cs = std::int32_t((s >> shift) & 0xFF);
        const std::int32_t cd = std::int32_t((d >> shift) & 0xFF);
        const std::int32_t c = std::int32_t(float(cs * ws + cd * wd) * inv + 0.5f);
        return std::uint32_t(c < 255 ? c : 255) << shift;
    };
    const TColor32 over = (std::uint32_t(a) << 24) | channel(16) | channel(8) | channel(0);
    // Nothing on nothing leaves the destination as it was. A mask rather than a branch, so that
    // the row loop stays vectorised.
    const TColor32 keep = TColor32(0) - TColor32(a == 0);
    return (d & keep) | (over & ~keep);
}

inline void MergeRow(TColor32* __restrict dst, const TColor32* __restrict src, std::size_t n,
                     std::uint32_t master) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = MergePixel(src[i], dst[i], master);
}

inline void OverRow(TColor32* __restrict dst, const TColor32* __restrict src, std::size_t n,
                    std::uint32_t master) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = OverPixel(src[i], dst[i], master);
}

// Combines one row of samples with the destination as the drawing asks.
inline void CombineRow(TColor32* __restrict dst, const TColor32* __restrict src, std::size_t n,
                       TCombine combine) {
    if (combine.Mode == cmCopy) {
        std::copy_n(src, n, dst);
    } else if (combine.MasterAlpha == 0) {
        return;
    } else if (combine.Mode == cmMerge) {
        MergeRow(dst, src, n, combine.MasterAlpha);
    } else {
        OverRow(dst, src, n, combine.MasterAlpha);
    }
}

}  // namespace blend
