#pragma once

#include <cstdint>

// The sample arithmetic of a JPEG decoder and encoder for single 8 x 8 blocks and single
// pixels: what it takes to change a few blocks of a photo without the codec library, which
// only decodes or encodes whole scans. Floating point throughout: the changed blocks are
// quantised again anyway, so matching the library's integer rounding bit for bit buys nothing.

// Quantised coefficients (natural order) times `quant` through the inverse DCT, level shifted
// and clamped: 64 samples written `stride` bytes apart per row.
void DecodeJpegBlock(const std::int16_t* coefficients, const std::uint16_t* quant,
                     std::uint8_t* samples, int stride);

// 64 samples through the forward DCT, divided by `quant` and rounded: the coefficients a
// baseline encoder would store (natural order). `quant` must hold no zero.
void EncodeJpegBlock(const std::uint8_t* samples, int stride, const std::uint16_t* quant,
                     std::int16_t* coefficients);

// JFIF colour conversion.
struct TYCbCr {
    float Y, Cb, Cr;
};
TYCbCr RgbToYCbCr(std::uint8_t r, std::uint8_t g, std::uint8_t b);
// Opaque ARGB from full-range Y, Cb, Cr (rounded and clamped per channel).
std::uint32_t YCbCrToArgb(float y, float cb, float cr);
// A sample value rounded and clamped to 0..255.
std::uint8_t ClampSample(float value);
