#pragma once

// How pixels outside the source are seen by a sampler: as the nearest edge pixel, or as fully
// transparent (the edges of a turned picture then fade out).
enum TPixelAccessMode { pamSafe, pamTransparentEdge };

enum class TResamplerKind { Nearest, Linear, Draft };

// The sampling a bitmap uses when it is drawn scaled or transformed. A plain value:
// the kind selects a tight loop, never a per-pixel virtual call.
struct TResampler {
    TResamplerKind Kind = TResamplerKind::Nearest;
    TPixelAccessMode PixelAccessMode = pamSafe;
    friend bool operator==(const TResampler&, const TResampler&) = default;
};

struct TNearestResampler : TResampler {
    TNearestResampler() { Kind = TResamplerKind::Nearest; }
};

// Bilinear; widens to a triangle filter when shrinking so that no pixel is skipped.
struct TLinearResampler : TResampler {
    TLinearResampler() { Kind = TResamplerKind::Linear; }
};

// Box averaging when shrinking, bilinear otherwise.
struct TDraftResampler : TResampler {
    TDraftResampler() { Kind = TResamplerKind::Draft; }
};
