#pragma once

#include <QString>

#include "TBitmap32.h"

// One photo of the job.
class TWaterMark {
public:
    TWaterMark() = default;
    virtual ~TWaterMark() = default;
    TWaterMark(const TWaterMark&) = delete;
    TWaterMark& operator=(const TWaterMark&) = delete;

    // Thumbnail fitted inside 100 x 80 with the aspect ratio kept, for the photo list.
    TBitmap32 SmallPreview;
    // Full path of the photo file, as given to AddWaterMark.
    QString ImagePath;
    // Upright size of the photo in pixels; 0 x 0 when it could not be read.
    int Width = 0;
    int Height = 0;
    // Position in the job's list, from 0.
    int IDx = 0;
};
