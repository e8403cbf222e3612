#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "TColor32.h"
#include "TPictureMetadata.h"
#include "TRect.h"
#include "TResampler.h"

// How a bitmap's pixels combine with the destination when it is drawn by its own mode.
// dmCustom without a combine handler acts as dmOpaque.
enum TDrawMode { dmOpaque, dmBlend, dmCustom };

// How one drawing combines each sample S with the destination pixel D. The weight of a sample is
// w = Sa/255 * MasterAlpha/255; a weight of 0 leaves D as it was, a weight of 1 copies S.
enum TCombineMode {
    // D becomes S, all four channels, whatever the weight.
    cmCopy,
    // Colour D + (S - D) * w, alpha Da + (255 - Da) * w: for an opaque destination (the photo),
    // which stays opaque.
    cmMerge,
    // Straight-alpha "over": alpha as cmMerge, colour (S * w + D * Da/255 * (1 - w)) / alpha.
    // On a transparent destination the sample keeps its colour and gets alpha Sa * MasterAlpha;
    // on an opaque one the result equals cmMerge.
    cmOver,
};

// The combining of one drawing, given with the call.
struct TCombine {
    TCombineMode Mode = cmCopy;
    std::uint8_t MasterAlpha = 255;
};

class TAffineTransformation;

// Allocator whose value-less construction leaves pixels uninitialised, so that a decoder that
// writes every pixel does not pay for clearing a photo first.
template <typename T>
struct TUninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = TUninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// 32-bit ARGB raster, not premultiplied, stored as contiguous rows.
// A new bitmap is 0 x 0; a size change gives fully transparent pixels.
// Copying is explicit (Assign) because a photo's pixels are large.
class TBitmap32 {
public:
    TBitmap32() = default;
    TBitmap32(int width, int height) { SetSize(width, height); }
    TBitmap32(const TBitmap32&) = delete;
    TBitmap32& operator=(const TBitmap32&) = delete;
    TBitmap32(TBitmap32&&) noexcept = default;
    TBitmap32& operator=(TBitmap32&&) noexcept = default;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    TRect BoundsRect() const { return {0, 0, m_width, m_height}; }

    // New, fully transparent pixels when the size changes; nothing happens otherwise.
    // Negative sizes count as 0. Throws std::bad_alloc when memory runs out.
    void SetSize(int width, int height);
    // For decoders that write every pixel: the new size with its pixels left undefined.
    void SetSizeForOverwrite(int width, int height);
    void Clear(TColor32 color);

    TColor32* Bits() { return m_pixels.data(); }
    const TColor32* Bits() const { return m_pixels.data(); }
    TColor32* ScanLine(int y) { return m_pixels.data() + std::size_t(y) * std::size_t(m_width); }
    const TColor32* ScanLine(int y) const {
        return m_pixels.data() + std::size_t(y) * std::size_t(m_width);
    }
    TColor32 Pixel(int x, int y) const { return ScanLine(y)[x]; }
    void SetPixel(int x, int y, TColor32 c) { ScanLine(y)[x] = c; }

    // Size, pixels and every property below.
    void Assign(const TBitmap32& other);
    // Every property below, without the size and the pixels.
    void AssignProperties(const TBitmap32& other);
    // Moves other's size and pixels into this bitmap (other becomes 0 x 0); the properties of
    // both stay as they were. Hands a decoded picture over without copying it.
    void TakePixels(TBitmap32& other);

    // Draw this bitmap onto dst with its top-left corner at (x, y), clipped, unscaled.
    void DrawTo(TBitmap32& dst, int x, int y, TCombine combine) const;
    // The same, combined by this bitmap's own DrawMode and MasterAlpha (OwnCombine).
    void DrawTo(TBitmap32& dst, int x, int y) const { DrawTo(dst, x, y, OwnCombine()); }
    // Draw srcRect of src, stretched into dstRect of this bitmap, sampled with src's resampler.
    void Draw(const TRect& dstRect, const TRect& srcRect, const TBitmap32& src, TCombine combine);

    // What drawing by this bitmap's own properties means: dmBlend composes "over" with the
    // master alpha, so that a translucent picture keeps its colour on a transparent bitmap;
    // dmOpaque and dmCustom copy.
    TCombine OwnCombine() const { return {DrawMode == dmBlend ? cmOver : cmCopy, MasterAlpha}; }

    // The bitmap's own drawing properties: loading sets dmBlend, and the resize and thumbnail
    // routines draw a picture by them.
    TDrawMode DrawMode = dmOpaque;
    std::uint8_t MasterAlpha = 255;
    TResampler Resampler;
    // EXIF, IPTC, XMP and ICC profile of the file the pixels came from; null when none.
    std::shared_ptr<const TPictureMetadata> Metadata;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<TColor32, TUninitialisedAllocator<TColor32>> m_pixels;
};

// Draw src onto dst through an affine transformation, sampled bilinearly (with transparent
// edges when src's resampler asks for them).
void Transform(TBitmap32& dst, const TBitmap32& src, const TAffineTransformation& transformation,
               TCombine combine);
