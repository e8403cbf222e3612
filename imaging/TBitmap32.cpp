#include "TBitmap32.h"

#include <algorithm>

void TBitmap32::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height) return;
    std::vector<TColor32> fresh(std::size_t(width) * std::size_t(height), 0u);
    m_pixels.swap(fresh);
    m_width = width;
    m_height = height;
}

void TBitmap32::Clear(TColor32 color) { std::fill(m_pixels.begin(), m_pixels.end(), color); }

void TBitmap32::Assign(const TBitmap32& other)
{
    if (&other == this) return;
    m_pixels = other.m_pixels;
    m_width = other.m_width;
    m_height = other.m_height;
    DrawMode = other.DrawMode;
    MasterAlpha = other.MasterAlpha;
    Resampler = other.Resampler;
    CombineMode = other.CombineMode;
    WrapMode = other.WrapMode;
    OuterColor = other.OuterColor;
    Metadata = other.Metadata;
}

void TBitmap32::DrawTo(TBitmap32&, int, int) const {}
void TBitmap32::DrawTo(TBitmap32&, const TRect&) const {}
void TBitmap32::Draw(const TRect&, const TRect&, const TBitmap32&) {}
void Transform(TBitmap32&, const TBitmap32&, const TAffineTransformation&) {}
