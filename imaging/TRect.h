/*
 * Integer rectangle whose width and height are plain differences, so {2, 3, 5, 3} is 3 wide, 0
 * high and empty.
 */
#pragma once

// Integer rectangle; Right and Bottom are exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    // A negative width or height also counts as empty.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect MakeRect(int left, int top, int right, int bottom) {
    return {left, top, right, bottom};
}
