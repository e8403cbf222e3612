#include "TPhotoInfo.h"

#include <QSize>

#include "KelvoImageUtils.h"

namespace {

// The size of a readable picture: from its header, or from a full decode when the header
// cannot tell.
QSize UprightSize(const QString& path) {
    QSize size;
    QString error;
    if (ReadPictureSize(path, size, error) && !size.isEmpty()) return size;
    TBitmap32 full;
    LoadPictureToBitmap32(&full, path, -1, -1, error);
    return {full.Width(), full.Height()};
}

}  // namespace

TPhotoInfo ReadPhotoInfo(const QString& path) {
    TPhotoInfo info;
    // A reduced-scale decode (where the format has one) is enough for the thumbnail; the full
    // upright size comes from the file's header.
    TBitmap32 reduced;
    LoadPictureToBitmap32(&reduced, path, kThumbnailWidth, kThumbnailHeight, info.Error);
    if (reduced.Empty()) {
        info.Thumbnail.SetSize(kThumbnailWidth, kThumbnailHeight);
        return info;
    }
    const QSize size = UprightSize(path);
    info.Width = size.width();
    info.Height = size.height();
    MakeThumbnail32(&reduced, &info.Thumbnail, kThumbnailWidth, kThumbnailHeight, true);
    info.Thumbnail.Metadata.reset();
    info.Readable = true;
    info.Error.clear();
    return info;
}
