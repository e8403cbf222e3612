#include "TPreviewRender.h"

#include <algorithm>
#include <cmath>

#include "KelvoImageUtils.h"
#include "TRandom.h"
#include "TextWaterMark.h"
#include "WaterMarkGeometry.h"
#include "WaterMarkPlacements.h"

namespace {

QString LoadFailure(const TLoadResult& result) {
    switch (result.Status) {
        case TLoadStatus::FileNotFound:
            return QStringLiteral("File not found");
        case TLoadStatus::Failed:
            if (!result.Reason.isEmpty()) return result.Reason;
            break;
        default:
            break;
    }
    return QStringLiteral("Invalid image format");
}

bool LargerThan(QSize size, QSize limit) {
    return size.width() > limit.width() || size.height() > limit.height();
}

}  // namespace

TBitmap32 LoadWatermarkSource(const TWaterMarkSettings& settings) {
    TBitmap32 source;
    if (settings.WTPaintType) {
        QString error;
        LoadPictureToBitmap32(&source, settings.DrawImgPath, -1, -1, error);
        return source;
    }
    const TTextWatermarkStyle style{settings.WTText_Font.Name, settings.WTText_Size,
                                    settings.WTText_Color, settings.WTText_RenderQuality};
    return RenderTextWatermark(settings.DrawText, style);
}

TWatermarkPicture LoadWatermarkPicture(const QString& path, QSize limit) {
    TWatermarkPicture result;
    TLoadOptions options;
    options.WantMetadata = false;
    if (limit.isValid() && !limit.isEmpty()) {
        options.HintWidth = limit.width();
        options.HintHeight = limit.height();
    }
    const TLoadResult loaded = LoadPicture(TLoadSource::File(path), options, &result.Picture);
    if (!loaded.Ok()) {
        result.Error = LoadFailure(loaded);
        return result;
    }
    // Copied, never blended: translucent pixels keep their colour, as the loaded picture has it.
    if (options.HintWidth > 0 && LargerThan(loaded.Size, limit))
        ResizeBitmap32(&result.Picture, limit.width(), limit.height(), true, TCombine{cmCopy});
    return result;
}

QSize WatermarkLimit(QSize picture, const QList<QSize>& photos, int wtSize) {
    if (picture.isEmpty()) return picture;
    double scale = 0.0;
    for (const QSize& photo : photos) {
        const QSize box = WatermarkBox(photo, wtSize);
        if (box.isEmpty()) continue;
        scale = std::max(scale, std::min(double(box.width()) / picture.width(),
                                         double(box.height()) / picture.height()));
    }
    if (scale <= 0.0) return {};
    scale *= 2.0;
    if (scale >= 1.0) return picture;
    return QSize(std::max(1, int(std::ceil(picture.width() * scale))),
                 std::max(1, int(std::ceil(picture.height() * scale))));
}

TPreviewResult RenderPreview(const TWaterMarkSettings& settings, const TBitmap32& watermark,
                             const QString& photoPath, std::uint64_t seed,
                             const TAbortCheck& shouldAbort) {
    TPreviewResult result;
    const auto aborted = [&] {
        result.Aborted = shouldAbort && shouldAbort();
        return result.Aborted;
    };
    if (aborted()) return result;
    TBitmap32 photo;
    LoadPictureToBitmap32(&photo, photoPath, -1, -1, result.Error);
    if (photo.Empty()) {
        if (result.Error.isEmpty()) result.Error = QStringLiteral("Invalid image format");
        return result;
    }
    if (aborted()) return result;
    // Drawn on the decoded photo itself, as the batch does: the result is the photo with the
    // watermark over it.
    TRandom random(seed);
    DrawPlacement(TPlacementInput{settings, watermark, random}, photo, photo);
    if (aborted()) return result;
    result.Error.clear();
    result.Picture = std::move(photo);
    return result;
}
