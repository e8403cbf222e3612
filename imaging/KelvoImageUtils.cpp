// Geometry routines of the imaging unit: fitting, resizing, thumbnails, rotation.
#include "KelvoImageUtils.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <numbers>

#include "TRounding.h"

TRect ProportionalRect(const TRect& Box, int ContentHeight, int ContentWidth,
                       std::uint8_t HorzAlign, std::uint8_t VertAlign) {
    if (ContentWidth < 1 || ContentHeight < 1) return Box;
    const double bw = Box.Width(), bh = Box.Height();
    const double e = double(ContentWidth) / ContentHeight;
    TRect r;
    if (e > bw / bh) {
        r.Left = Box.Left;
        r.Top = RoundHalfEven((bh - bw / e) / 2 + Box.Top);
        r.Right = r.Left + Box.Width();
        r.Bottom = r.Top + RoundHalfEven(bw / e);
    } else {
        const double w = bh * ContentWidth / ContentHeight;
        r.Left = RoundHalfEven((bw - w) / 2 + Box.Left);
        r.Top = Box.Top;
        r.Right = r.Left + RoundHalfEven(w);
        r.Bottom = r.Top + Box.Height();
    }
    const int w = r.Width(), h = r.Height();
    if (HorzAlign == 0) r.Left = Box.Left, r.Right = Box.Left + w;
    if (HorzAlign == 1) r.Right = Box.Right, r.Left = Box.Right - w;
    if (VertAlign == 0) r.Top = Box.Top, r.Bottom = Box.Top + h;
    if (VertAlign == 1) r.Bottom = Box.Bottom, r.Top = Box.Bottom - h;
    return r;
}

bool ResizeBitmap32(TBitmap32* Bitmap, int NewWidth, int NewHeight, bool Proportional) {
    if (!Bitmap) return false;
    return ResizeBitmap32(Bitmap, NewWidth, NewHeight, Proportional, Bitmap->OwnCombine());
}

bool ResizeBitmap32(TBitmap32* Bitmap, int NewWidth, int NewHeight, bool Proportional,
                    TCombine Combine) {
    if (!Bitmap) return false;
    if (NewWidth == Bitmap->Width() && NewHeight == Bitmap->Height()) return true;
    if (Proportional) {
        const TRect fit =
            ProportionalRect({0, 0, NewWidth, NewHeight}, Bitmap->Height(), Bitmap->Width(), 2, 2);
        NewWidth = fit.Width();
        NewHeight = fit.Height();
    }
    // Already of the fitted size: the picture stays as it is. Drawing it over itself would
    // change nothing when copied and only thicken its translucent pixels when composed "over".
    if (NewWidth == Bitmap->Width() && NewHeight == Bitmap->Height()) return true;

    // The bitmap gets fresh pixels anyway: move the old ones instead of copying a photo.
    TBitmap32 copy;
    copy.TakePixels(*Bitmap);
    copy.Resampler = TLinearResampler();
    Bitmap->SetSize(NewWidth, NewHeight);
    Bitmap->Draw(Bitmap->BoundsRect(), copy.BoundsRect(), copy, Combine);
    return true;
}

bool MakeThumbnail32(const TBitmap32* Src, TBitmap32* Dst, int Width, int Height,
                     bool Proportional) {
    if (!Src || !Dst) return false;
    if (Src->Width() == Width && Src->Height() == Height) {
        Dst->Assign(*Src);
        return true;
    }
    if (Proportional) {
        const TRect fit =
            ProportionalRect({0, 0, Width, Height}, Src->Height(), Src->Width(), 2, 2);
        Width = fit.Width();
        Height = fit.Height();
    }
    Dst->Resampler.Kind = Src->Resampler.Kind;
    Dst->Resampler.PixelAccessMode = pamSafe;
    Dst->SetSize(Width, Height);
    Dst->Clear(0);
    Dst->Draw(Dst->BoundsRect(), Src->BoundsRect(), *Src, Src->OwnCombine());
    return true;
}

// Turns the picture about its centre onto a square canvas, shrunk just enough that the turned
// square fits. Pixels keep their colour and transparency: the picture is copied exactly onto the
// square, sampled bilinearly on alpha-weighted values with transparent edges, and each sample
// becomes the result's pixel.
void RotateBitmap32(TBitmap32* Bitmap, float Angle) {
    if (!Bitmap || Angle == 0.0f || Bitmap->Empty()) return;
    const int side = std::max(Bitmap->Width(), Bitmap->Height());

    TBitmap32 square(side, side);
    TDraftResampler resampler;
    resampler.PixelAccessMode = pamTransparentEdge;
    square.Resampler = resampler;
    Bitmap->Resampler = resampler;
    Bitmap->DrawTo(square, side / 2 - Bitmap->Width() / 2, side / 2 - Bitmap->Height() / 2,
                   TCombine{cmCopy});

    const float a = Angle * std::numbers::pi_v<float> / 180.0f;
    const float extent =
        std::abs(float(side - 1) * std::cos(a)) + std::abs(float(side - 1) * std::sin(a));
    const float s = extent > 0 ? float(side) / extent : 1.0f;
    const double half = (side - 1) / 2.0;

    TAffineTransformation t;
    t.SrcRect = {0, 0, side, side};
    t.Translate(-half, -half);
    t.Rotate(Angle);
    t.Scale(s, s);
    t.Translate(half, half);

    Bitmap->SetSize(side, side);
    Bitmap->Clear(0);
    Transform(*Bitmap, square, t, TCombine{cmCopy});
}
