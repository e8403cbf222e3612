#pragma once

#include <QSize>
#include <QString>

#include "TBitmap32.h"
#include "WaterMarkPlacements.h"

// Results much smaller than the photo: a JPEG is decoded by its codec at a reduced scale
// instead of at full size and then scaled to the result, which saves most of the decoding and
// all the work on full-size pixels.

// The size the result of an upright photo of this size is saved at: the resize rule's size, or
// the photo's own when the settings do not resize.
QSize ResultSize(const TWaterMarkSettings& settings, QSize photo);

// The reduction of a decode at a reduced scale (2, 4 or 8) for a result of this size from a
// photo of this size: the largest whose decode still covers the result. 1 when the result is
// more than half the photo's size along either axis, and the photo is decoded at full size.
int ShrinkFactor(QSize photo, QSize result);

// For a JPEG whose result is at most half its size: decodes it at a reduced scale, scales it
// to the result's exact size and draws the watermark there as if it had been drawn on the full
// photo before the resize (same place, same size). The canvas is then already of the saved
// size. False, with the canvas untouched, when the photo takes the usual way: no such resize,
// not a JPEG, a fill placement, or a photo this way cannot read (the usual way then reports it).
bool LoadShrunkAndMark(const TPlacementInput& input, const QString& photoPath, TBitmap32& canvas);
