/*
 * Keeps the most recently decoded preview photo, keyed by path, modification time and file size,
 * and shares it between worker threads under a mutex. Render loads the watermark, fetches the
 * photo and draws the placement with the request's seed, checking the abort callback after each
 * step.
 */
#include "TPreviewPhotoCache.h"

#include <QFileInfo>

#include "KelvoImageUtils.h"
#include "TPreviewScheduler.h"
#include "TRandom.h"
#include "WaterMarkPlacements.h"

std::shared_ptr<const TBitmap32> TPreviewPhotoCache::Photo(const QString& path, QString& error,
                                                           QString& warning) {
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    {
        std::lock_guard lock(m_mutex);
        // A hit needs all three keys to match, so a file rewritten in place is decoded again. The
        // cached warning comes back with the hit.
        if (m_photo && m_path == path && m_modified == modified && m_size == size) {
            warning = m_warning;
            return m_photo;
        }
    }
    // Decoded outside the lock: a second worker asking for another photo need not wait.
    auto photo = std::make_shared<TBitmap32>(LoadPreviewPhoto(path, error, warning));
    // A failed decode is not cached, and the previous photo stays in place.
    if (photo->Empty()) return nullptr;
    std::lock_guard lock(m_mutex);
    m_path = path;
    m_modified = modified;
    m_size = size;
    m_photo = photo;
    m_warning = warning;
    return photo;
}

TPreviewResult TPreviewPhotoCache::Render(const TPreviewRequest& request,
                                          const TAbortCheck& shouldAbort) {
    TPreviewResult result;
    const auto aborted = [&] {
        result.Aborted = shouldAbort && shouldAbort();
        return result.Aborted;
    };
    if (aborted()) return result;
    const TBitmap32 watermark = LoadWatermarkSource(request.Settings);
    if (aborted()) return result;
    const std::shared_ptr<const TBitmap32> photo =
        Photo(request.PhotoPath, result.Error, result.Warning);
    if (!photo || aborted()) return result;
    TBitmap32 canvas;
    // Drawing on a copy leaves the cached photo untouched for later renders.
    canvas.Assign(*photo);
    TRandom random(request.Seed);
    DrawPlacement(TPlacementInput{request.Settings, watermark, random}, canvas, canvas);
    if (aborted()) return result;
    result.Picture = std::move(canvas);
    return result;
}
