#include "TPreviewRender.h"

#include "KelvoImageUtils.h"
#include "TRandom.h"
#include "TextWaterMark.h"
#include "WaterMarkPlacements.h"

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

TBitmap32 LoadPreviewPhoto(const QString& photoPath, QString& error, QString& warning) {
    TLoadOptions options;
    options.AcceptDamaged = true;
    TBitmap32 photo;
    const TLoadResult loaded = LoadPicture(TLoadSource::File(photoPath), options, &photo);
    error = LoadFailureText(loaded);
    warning = loaded.Warning;
    return photo;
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
    TBitmap32 photo = LoadPreviewPhoto(photoPath, result.Error, result.Warning);
    if (photo.Empty() || aborted()) return result;
    // Drawn on the decoded photo itself, as the batch does: the result is the photo with the
    // watermark over it.
    TRandom random(seed);
    DrawPlacement(TPlacementInput{settings, watermark, random}, photo, photo);
    if (aborted()) return result;
    result.Error.clear();
    result.Picture = std::move(photo);
    return result;
}
