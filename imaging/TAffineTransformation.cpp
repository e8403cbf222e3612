/*
 * Keeps an affine transform as a 2×3 matrix {a, b, tx, d, e, ty}. Translate, Rotate and Scale each
 * compose their step after the ones already in Matrix, so steps apply in the order they are
 * called. Transform maps a point, and Inverse yields the reverse mapping with the same SrcRect.
 */
#include "TAffineTransformation.h"

#include <cmath>
#include <numbers>

namespace {

// out = a after b (apply b first, then a).
std::array<double, 6> Compose(const std::array<double, 6>& a, const std::array<double, 6>& b) {
    // This is the product of 3×3 matrices whose third row is 0 0 1, left out here.
    return {a[0] * b[0] + a[1] * b[3], a[0] * b[1] + a[1] * b[4], a[0] * b[2] + a[1] * b[5] + a[2],
            a[3] * b[0] + a[4] * b[3], a[3] * b[1] + a[4] * b[4], a[3] * b[2] + a[4] * b[5] + a[5]};
}

}  // namespace

void TAffineTransformation::Clear() {
    Matrix = {1, 0, 0, 0, 1, 0};
}

void TAffineTransformation::Translate(double dx, double dy) {
    Matrix = Compose({1, 0, dx, 0, 1, dy}, Matrix);
}

void TAffineTransformation::Rotate(double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // Maps x' = c·x + s·y and y' = −s·x + c·y. For example, 90° takes (1,0) to (0,−1).
    Matrix = Compose({c, s, 0, -s, c, 0}, Matrix);
}

void TAffineTransformation::Scale(double sx, double sy) {
    Matrix = Compose({sx, 0, 0, 0, sy, 0}, Matrix);
}

TFloatPoint TAffineTransformation::Transform(TFloatPoint p) const {
    return {Matrix[0] * p.X + Matrix[1] * p.Y + Matrix[2],
            Matrix[3] * p.X + Matrix[4] * p.Y + Matrix[5]};
}

bool TAffineTransformation::Inverse(TAffineTransformation& out) const {
    const auto& m = Matrix;
    const double det = m[0] * m[4] - m[1] * m[3];
    // A zero or non-finite determinant, for example after Scale(0, 1), has no inverse; out is then
    // left unchanged.
    if (det == 0 || !std::isfinite(det)) return false;
    const double a = m[4] / det, b = -m[1] / det, d = -m[3] / det, e = m[0] / det;
    out.SrcRect = SrcRect;
    // The inverse's translation is the inverted linear part applied to the negated translation
    // (tx, ty).
    out.Matrix = {a, b, -(a * m[2] + b * m[5]), d, e, -(d * m[2] + e * m[5])};
    return true;
}
