#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

#include "TBitmap32.h"
#include "TWaterMarkSettings.h"

// The watermark as the placements start from it: the picture file loaded, or the text
// rendered. Empty when the picture cannot be read. Reads nothing but its arguments (and the
// picture file), so it may run on a worker thread; text needs a QGuiApplication.
TBitmap32 LoadWatermarkSource(const TWaterMarkSettings& settings);

struct TWatermarkPicture {
    TBitmap32 Picture;  // empty on failure
    QString Error;      // why the file could not be read
    bool Ok() const { return !Picture.Empty(); }
};

// Loads a watermark picture file. With a valid `reduceTo` (a size WatermarkLimit gave) a larger
// picture is decoded at a reduced scale where its format can and scaled to exactly that size
// right after loading, so a huge picture never stays in memory at full size.
TWatermarkPicture LoadWatermarkPicture(const QString& path, QSize reduceTo = {});

// The size a watermark picture of size `picture` may be reduced to for photos of these sizes:
// about twice what the largest of their boxes shows of it, chosen so that it is fitted into
// every box to the same size as the whole picture. `picture` itself when no reduction saves
// anything; an invalid size when no photo's size is known.
QSize WatermarkLimit(QSize picture, const QList<QSize>& photos, int wtSize);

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
