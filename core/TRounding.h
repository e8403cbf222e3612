#pragma once

// Computed sizes and positions are rounded to the nearest integer with halves to the even
// neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2). Spelled out rather than left to
// std::nearbyint, which follows whatever rounding mode the thread happens to have.

#include <cmath>

inline int RoundHalfEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0.0);
    return static_cast<int>(up ? down + 1.0 : down);
}
