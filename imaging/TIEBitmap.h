#pragma once

#include <cstdint>
#include <vector>

// The codec layer's own image: 24-bit colour with a separate optional 8-bit alpha plane.
struct TIEBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgb;    // Width * Height * 3, rows top to bottom, R G B
    std::vector<std::uint8_t> Alpha;  // Width * Height, empty when there is no alpha plane
    int DpiX = -1;
    int DpiY = -1;
    bool HasAlpha() const { return !Alpha.empty(); }
};
