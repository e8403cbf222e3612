#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <mutex>

#include "TPreviewRender.h"

class TBitmap32;
struct TPreviewRequest;

// The decoded photo of the last preview, kept while only the watermark's values change: a new
// photo (or the same file changed on disk) is decoded again. Safe to use from worker threads.
class TPreviewPhotoCache {
public:
    // The photo at full size; null with `error` set when it cannot be read. A damaged photo comes
    // as far as it decodes, with `warning` saying so.
    std::shared_ptr<const TBitmap32> Photo(const QString& path, QString& error, QString& warning);

    // Draws the request on a copy of the cached photo, as RenderPreview draws on the file.
    TPreviewResult Render(const TPreviewRequest& request, const TAbortCheck& shouldAbort);

private:
    std::mutex m_mutex;
    QString m_path;
    QDateTime m_modified;
    qint64 m_size = -1;
    std::shared_ptr<const TBitmap32> m_photo;
    QString m_warning;
};
