/*
 * Draws a source bitmap through an affine transformation into a destination, clipping the source
 * area and inverting the transformation first. It bounds the destination box by the transformed
 * corners, maps each destination pixel back to source coordinates, samples bilinearly with alpha
 * weighting, and combines one row at a time. The source resampler's pixel access mode picks
 * transparent edges, which fade over one pixel, or clamped edges cut half a pixel outside the
 * area.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "TAffineTransformation.h"
#include "TBitmap32.h"
#include "TBlend.h"

namespace {

// Bilinear sample at (u, v), pixel centres on whole coordinates, weighted by alpha.
// Outside `area` a tap is transparent (transparent edges) or clamped to the edge.
TColor32 SampleBilinear(const TBitmap32& src, const TRect& area, bool transparentEdge, double u,
                        double v) {
    // Floor rather than truncation, so u = -0.3 gives x0 = -1 and ax = 0.7, not x0 = 0.
    const double fu = std::floor(u), fv = std::floor(v);
    const int x0 = int(fu), y0 = int(fv);
    const float ax = float(u - fu), ay = float(v - fv);
    // Tap order is (x0,y0), (x0+1,y0), (x0,y0+1), (x0+1,y0+1), and the weights sum to 1; for
    // example ax = 0.25 and ay = 0.5 give 0.375, 0.125, 0.375, 0.125.
    const float w[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
    float sa = 0, sr = 0, sg = 0, sb = 0;
    for (int k = 0; k < 4; ++k) {
        // The low bit of k picks the column and the high bit picks the row, matching the order of
        // w.
        int x = x0 + (k & 1), y = y0 + (k >> 1);
        const bool inside = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
        if (!inside) {
            if (transparentEdge) continue;
            x = std::clamp(x, area.Left, area.Right - 1);
            y = std::clamp(y, area.Top, area.Bottom - 1);
        }
        const TColor32 p = src.Pixel(x, y);
        // Each weight is scaled by the tap's alpha, so a transparent tap adds no colour; the
        // colour sums are divided by sa afterwards.
        const float wa = w[k] * float(p >> 24);
        sa += wa;
        sr += wa * float((p >> 16) & 0xFF);
        sg += wa * float((p >> 8) & 0xFF);
        sb += wa * float(p & 0xFF);
    }
    // Every tap was transparent or skipped, so the result is transparent black and no division by
    // zero happens.
    if (sa <= 0) return 0;
    const float inv = 1.0f / sa;
    const auto ch = [](float c) { return std::uint32_t(std::clamp(c + 0.5f, 0.0f, 255.0f)); };
    // sa is already the result alpha in 0..255, because the weights sum to at most 1; skipped edge
    // taps lower it, which fades the edge.
    return (ch(sa) << 24) | (ch(sr * inv) << 16) | (ch(sg * inv) << 8) | ch(sb * inv);
}

}  // namespace

void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& transformation,
               TCombine combine) {
    // Drawing in place is refused because sampling reads src while dst rows are being written.
    if (&dst == &src || dst.Empty() || src.Empty()) return;
    if (combine.Mode != cmCopy && combine.MasterAlpha == 0) return;
    TRect area = transformation.SrcRect;
    // An empty SrcRect stands for the whole source, and the area is then clipped to the bitmap.
    if (area.IsEmpty()) area = src.BoundsRect();
    area = {std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, src.Width()),
            std::min(area.Bottom, src.Height())};
    if (area.IsEmpty()) return;
    TAffineTransformation inverse;
    // A singular transformation has no inverse, so nothing is drawn.
    if (!transformation.Inverse(inverse)) return;

    // Destination bounding box of the transformed source area (one pixel of margin for
    // the fading edge).
    const double xs[2] = {area.Left - 1.0, double(area.Right)};
    const double ys[2] = {area.Top - 1.0, double(area.Bottom)};
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (double cx : xs)
        for (double cy : ys) {
            const TFloatPoint p = transformation.Transform({cx, cy});
            minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
        }
    // The +1 makes right and bottom exclusive after the ceil, and both are clipped to dst.
    const int left = std::max(0, int(std::floor(minX))),
              right = std::min(dst.Width(), int(std::ceil(maxX)) + 1);
    const int top = std::max(0, int(std::floor(minY))),
              bottom = std::min(dst.Height(), int(std::ceil(maxY)) + 1);
    if (right <= left || bottom <= top) return;

    const bool transparentEdge = src.Resampler.PixelAccessMode == pamTransparentEdge;
    const auto& m = inverse.Matrix;
    std::vector<TColor32> row(std::size_t(right - left));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const double u = m[0] * x + m[1] * y + m[2];
            const double v = m[3] * x + m[4] * y + m[5];
            // near means at least one bilinear tap lies inside the area; within means the area
            // grown by half a pixel, which is the clamped edge.
            const bool near =
                u > area.Left - 1.0 && u < area.Right && v > area.Top - 1.0 && v < area.Bottom;
            const bool within = u >= area.Left - 0.5 && u <= area.Right - 0.5 &&
                                v >= area.Top - 0.5 && v <= area.Bottom - 0.5;
            if (transparentEdge ? !near : !within) {
                // Outside the picture the destination stays: a copy takes it back, any other
                // mode leaves it unchanged under a transparent sample.
                row[x - left] = combine.Mode == cmCopy ? dst.Pixel(x, y) : 0;
                continue;
            }
            row[x - left] = SampleBilinear(src, area, transparentEdge, u, v);
        }
        // The row buffer covers only [left, right), so it lines up with the scan line from left.
        blend::CombineRow(dst.ScanLine(y) + left, row.data(), row.size(), combine);
    }
}
