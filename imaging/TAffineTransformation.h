#pragma once

#include <array>

#include "TRect.h"

struct TFloatPoint {
    double X = 0;
    double Y = 0;
};

// Affine map built from elementary steps, each applied after the ones before it.
class TAffineTransformation {
public:
    TAffineTransformation() { Clear(); }

    void Clear();
    void Translate(double dx, double dy);
    // Positive angles turn counter-clockwise on screen (y down): (x, y) goes to
    // (x cos a + y sin a, -x sin a + y cos a).
    void Rotate(double degrees);
    void Scale(double sx, double sy);

    TFloatPoint Transform(TFloatPoint p) const;
    // False when the map is singular.
    bool Inverse(TAffineTransformation& out) const;

    // The source rectangle the transformation is composed for.
    TRect SrcRect;
    // Row-major 2x3: x' = m[0] x + m[1] y + m[2]; y' = m[3] x + m[4] y + m[5].
    std::array<double, 6> Matrix{};
};
