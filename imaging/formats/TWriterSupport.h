#pragma once

#include <algorithm>

#include "TBitmap32.h"

// True when any pixel is not fully opaque.
inline bool HasTransparency(const TBitmap32& bitmap) {
    const std::size_t n = std::size_t(bitmap.Width()) * std::size_t(bitmap.Height());
    return std::any_of(bitmap.Bits(), bitmap.Bits() + n,
                       [](TColor32 c) { return AlphaComponent(c) != 255; });
}
