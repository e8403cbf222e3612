/*
 * Sizing, copying and drawing for TBitmap32. Both resize paths build a fresh buffer and swap it
 * in, and SetSize then clears it to transparent. Assign copies the pixels and properties, while
 * TakePixels moves only the pixels. Unscaled drawing clips once and combines row by row through
 * blend::CombineRow. Draw hands every scaled or partial-source case to StretchDraw.
 */
#include "TBitmap32.h"

#include <algorithm>

#include "TBlend.h"
#include "TResampling.h"

void TBitmap32::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size keeps the existing pixels, so calling SetSize again with the same size
    // does not clear them.
    if (width == m_width && height == m_height) return;
    SetSizeForOverwrite(width, height);
    std::fill(m_pixels.begin(), m_pixels.end(), 0u);
}

void TBitmap32::SetSizeForOverwrite(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The buffer is built before the swap, so if allocation throws, the bitmap keeps its old
    // pixels and size.
    decltype(m_pixels) fresh(std::size_t(width) * std::size_t(height));
    m_pixels.swap(fresh);
    m_width = width;
    m_height = height;
}

void TBitmap32::Clear(TColor32 color) {
    std::fill(m_pixels.begin(), m_pixels.end(), color);
}

void TBitmap32::Assign(const TBitmap32& other) {
    if (&other == this) return;
    m_pixels = other.m_pixels;
    m_width = other.m_width;
    m_height = other.m_height;
    AssignProperties(other);
}

void TBitmap32::TakePixels(TBitmap32& other) {
    if (&other == this) return;
    m_pixels = std::move(other.m_pixels);
    m_width = other.m_width;
    m_height = other.m_height;
    // A moved-from vector is valid but not necessarily empty; clearing it matches other's new 0 x
    // 0 size.
    other.m_pixels.clear();
    other.m_width = 0;
    other.m_height = 0;
}

void TBitmap32::AssignProperties(const TBitmap32& other) {
    DrawMode = other.DrawMode;
    MasterAlpha = other.MasterAlpha;
    Resampler = other.Resampler;
    Metadata = other.Metadata;
}

void TBitmap32::DrawTo(TBitmap32& dst, int x, int y, TCombine combine) const {
    if (&dst == this) return;
    // Example: with x = -3, this bitmap 10 wide and dst 5 wide, left is 0 and right is min(7, 5) =
    // 5, so 5 pixels are combined, starting at source column 3.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + m_width, dst.Width()),
              bottom = std::min(y + m_height, dst.Height());
    if (right <= left || bottom <= top) return;
    const std::size_t n = std::size_t(right - left);
    for (int row = top; row < bottom; ++row)
        blend::CombineRow(dst.ScanLine(row) + left, ScanLine(row - y) + (left - x), n, combine);
}

void TBitmap32::Draw(const TRect& dstRect, const TRect& srcRect, const TBitmap32& src,
                     TCombine combine) {
    if (&src == this) return;
    const bool unscaled =
        dstRect.Width() == srcRect.Width() && dstRect.Height() == srcRect.Height();
    // The direct path needs both no scaling and the whole source; any part of src goes through
    // StretchDraw, which also clips srcRect.
    if (unscaled && srcRect == src.BoundsRect()) {
        src.DrawTo(*this, dstRect.Left, dstRect.Top, combine);
        return;
    }
    StretchDraw(*this, dstRect, src, srcRect, combine);
}
