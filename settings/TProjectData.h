#pragma once

// What a project file keeps: the photo list and the watermark panel's settings, with the
// defaults a missing or unreadable key takes. Indexes are positions in the panel's boxes.

#include <QString>
#include <QStringList>

struct TProjectData {
    // Photo paths in list order; read back as written, photos that no longer exist included.
    QStringList Images;

    int WTTypeUse = 0;  // 1 picture watermark, 2 text watermark, anything else: neither
    // Picture watermark (read only when WTTypeUse is 1).
    QString ImageFile;
    // Text watermark (read only when WTTypeUse is 2).
    QString WTText;
    bool WTTextSized = false;
    QString WTTextFont;
    int WTTextSize = 18;
    int WTTextColor = 0;  // 0x00BBGGRR
    int WTTextRenderQ = 1;

    int WTAngle = 0;
    int WTSize = 2;  // "30"
    int WTTextBlend = 0;
    QString WTSaveTo;
    bool WTSaveParam = false;
    int WTType = 0;

    bool operator==(const TProjectData&) const = default;
};
