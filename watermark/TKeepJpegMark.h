#pragma once

#include <QString>
#include <optional>

#include "KelvoImageUtils.h"
#include "TBitmap32.h"
#include "TWaterMarkSettings.h"

// The batch's way for a JPEG photo written as JPEG when the settings keep its quality: only
// the blocks under the mark are decoded, drawn on and encoded again, with the photo's own
// quantisation; the rest of the photo keeps its coded data. The mark comes out where, and as,
// the full decode and encode would draw it.

// True when the settings let a photo written to `targetPath` take that way: the switch is on,
// nothing is resized, the target is a JPEG and the placement lays the mark on part of the
// photo (corner, centre, user position, linear; never the fills).
bool KeepsJpegBlocks(const TWaterMarkSettings& settings, const QString& targetPath);

// Marks the photo that way and writes the target. Empty when the photo must take the full
// decode and encode instead (the settings do not allow it, the photo is no JPEG this way
// takes, or it is damaged): nothing was written then.
// The same, the result's bytes returned for the caller to publish; nothing is written.
std::optional<QByteArray> MarkJpegToBytes(const TWaterMarkSettings& settings,
                                          const TBitmap32& watermark, const QString& photoPath,
                                          const QString& targetPath);
std::optional<TSaveResult> MarkJpegInPlace(const TWaterMarkSettings& settings,
                                           const TBitmap32& watermark, const QString& photoPath,
                                           const QString& targetPath);
