#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "TBitmap32.h"
#include "TWaterMarkSettings.h"

// The watermark as the placements start from it: the picture file loaded, or the text
// rendered. Empty when the picture cannot be read. Reads nothing but its arguments (and the
// picture file), so it may run on a worker thread; text needs a QGuiApplication.
TBitmap32 LoadWatermarkSource(const TWaterMarkSettings& settings);

struct TPreviewResult {
    TBitmap32 Picture;  // the photo at full size with the watermark; empty on failure
    QString Error;      // why there is no picture (the loader's text)
    bool Aborted = false;
    // With a picture: the photo is damaged and shows what could be decoded; the batch would
    // refuse it for this reason.
    QString Warning;
    bool Ok() const { return !Picture.Empty(); }
};

// Loads a photo for showing: a damaged one comes with what could be decoded, and `warning`
// says what is damaged. On failure `photo` stays empty and `error` says why.
TBitmap32 LoadPreviewPhoto(const QString& photoPath, QString& error, QString& warning);

// Called between the steps of a render; true makes the render give up early (a newer request
// has come).
using TAbortCheck = std::function<bool()>;

// Draws the watermark on the photo at full size, as a result of the batch would show it before
// any resize or conversion. Pure: it reads the photo file and its arguments only, so a window
// can run it on a worker thread while the user goes on changing the settings. `seed` decides
// the random fill.
TPreviewResult RenderPreview(const TWaterMarkSettings& settings, const TBitmap32& watermark,
                             const QString& photoPath, std::uint64_t seed,
                             const TAbortCheck& shouldAbort = {});
