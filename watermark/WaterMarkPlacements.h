#pragma once

#include <QSize>

#include "TBitmap32.h"
#include "TRandom.h"
#include "TWaterMarkSettings.h"

// What a placement draws with, besides the photo and the canvas.
struct TPlacementInput {
    const TWaterMarkSettings& Settings;
    // The watermark as loaded or rendered, not yet scaled or turned.
    const TBitmap32& Watermark;
    // Decides the cells of the random fill.
    TRandom& Random;
};

// The working watermark: a copy fitted to the box when the settings scale it, then turned by
// `angle` degrees when that is not 0. The fitting composes the copy "over" transparency with the
// master alpha, so a scaled watermark keeps its colour and meets the transparency twice: once
// here and once when it is drawn over the photo; an unscaled one meets it once.
TBitmap32 PrepareWatermark(const TWaterMarkSettings& settings, const TBitmap32& watermark,
                           QSize photo, int angle);

// Each placement puts the photo on the canvas as an exact copy and draws the watermark over it.
// The canvas ends up with the photo's size.
void DrawCornerPlacement(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas);
void DrawCentrePlacement(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas);
void DrawFillPlacement(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas);
void DrawRandomFillPlacement(const TPlacementInput& input, const TBitmap32& photo,
                             TBitmap32& canvas);
void DrawLinearPlacement(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas);

// The placement that WTType selects: 2 fill, 3 centre, 4 random fill, 5 linear, 6 user position
// (drawn as the centre), anything else the corner.
void DrawPlacement(const TPlacementInput& input, const TBitmap32& photo, TBitmap32& canvas);
