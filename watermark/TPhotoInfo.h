#pragma once

#include <QString>

#include "TBitmap32.h"

// What the photo list shows of a photo: its upright size and a small thumbnail.
struct TPhotoInfo {
    int Width = 0;  // 0 x 0 when the photo could not be read
    int Height = 0;
    // Fitted inside 100 x 80 with the aspect ratio kept; a transparent 100 x 80 picture when the
    // photo could not be read.
    TBitmap32 Thumbnail;
    bool Readable = false;
    QString Error;  // the loader's text when not readable
};

inline constexpr int kThumbnailWidth = 100;
inline constexpr int kThumbnailHeight = 80;

// Reads a photo's size from its header and makes the thumbnail from a reduced-scale decode.
// Touches nothing but the file, so worker threads may call it for many photos at once.
TPhotoInfo ReadPhotoInfo(const QString& path);
