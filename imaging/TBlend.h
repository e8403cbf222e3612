#pragma once

#include <cstddef>
#include <cstdint>

#include "TBitmap32.h"

// The blend rule: with weight w = Sa/255 * M/255, every channel becomes D + (S - D) * w,
// in 8-bit arithmetic rounded to nearest. Rows are contiguous; the loops carry no branches
// on pixel values so that the compiler can vectorise them.
namespace blend {

// round(x / 255) for 0 <= x <= 255 * 255.
constexpr std::uint32_t Div255(std::uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

constexpr TColor32 BlendPixel(TColor32 s, TColor32 d, std::uint32_t master)
{
    const std::uint32_t w = Div255((s >> 24) * master);
    const std::uint32_t iw = 255 - w;
    const std::uint32_t a = Div255((s >> 24) * w + (d >> 24) * iw);
    const std::uint32_t r = Div255(((s >> 16) & 0xFF) * w + ((d >> 16) & 0xFF) * iw);
    const std::uint32_t g = Div255(((s >> 8) & 0xFF) * w + ((d >> 8) & 0xFF) * iw);
    const std::uint32_t b = Div255((s & 0xFF) * w + (d & 0xFF) * iw);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Colour by the blend rule, alpha by "over": Da + w * (255 - Da).
constexpr TColor32 MergePixel(TColor32 s, TColor32 d, std::uint32_t master)
{
    const std::uint32_t w = Div255((s >> 24) * master);
    const std::uint32_t iw = 255 - w;
    const std::uint32_t da = d >> 24;
    const std::uint32_t a = da + Div255(w * (255 - da));
    const std::uint32_t r = Div255(((s >> 16) & 0xFF) * w + ((d >> 16) & 0xFF) * iw);
    const std::uint32_t g = Div255(((s >> 8) & 0xFF) * w + ((d >> 8) & 0xFF) * iw);
    const std::uint32_t b = Div255((s & 0xFF) * w + (d & 0xFF) * iw);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

inline void BlendRow(TColor32* __restrict dst, const TColor32* __restrict src, std::size_t n,
                     std::uint32_t master)
{
    for (std::size_t i = 0; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i], master);
}

inline void MergeRow(TColor32* __restrict dst, const TColor32* __restrict src, std::size_t n,
                     std::uint32_t master)
{
    for (std::size_t i = 0; i < n; ++i) dst[i] = MergePixel(src[i], dst[i], master);
}

// Combines one row of samples with the destination by the source's draw settings.
inline void CombineRow(TColor32* __restrict dst, const TColor32* __restrict src, std::size_t n,
                       TDrawMode mode, TCombineMode combine, std::uint8_t master)
{
    if (mode != dmBlend) {
        for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
    } else if (master == 0) {
        return;
    } else if (combine == cmMerge) {
        MergeRow(dst, src, n, master);
    } else {
        BlendRow(dst, src, n, master);
    }
}

}  // namespace blend
