#include "TPreviewRender.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "KelvoImageUtils.h"
#include "TRandom.h"
#include "TextWaterMark.h"
#include "WaterMarkGeometry.h"
#include "WaterMarkPlacements.h"

namespace {

// A reduced picture is kept this many times larger than the largest box shows it, so every
// photo still scales it down as it did the whole one.
constexpr double kHeadroom = 2.0;

std::vector<QSize> DistinctBoxes(const QList<QSize>& photos, int wtSize) {
    std::vector<QSize> boxes;
    for (const QSize& photo : photos) {
        const QSize box = WatermarkBox(photo, wtSize);
        if (!box.isEmpty()) boxes.push_back(box);
    }
    const auto order = [](QSize a, QSize b) {
        return std::pair(a.width(), a.height()) < std::pair(b.width(), b.height());
    };
    std::sort(boxes.begin(), boxes.end(), order);
    boxes.erase(std::unique(boxes.begin(), boxes.end()), boxes.end());
    return boxes;
}

// The size a picture takes when fitted into the box, as the placements fit it.
QSize FittedSize(QSize picture, QSize box) {
    const TRect fit = ProportionalRect({0, 0, box.width(), box.height()}, picture.height(),
                                       picture.width(), 2, 2);
    return {fit.Width(), fit.Height()};
}

// True when `reduced` is fitted into every box to the same size as `picture`, and is scaled
// there as the whole picture is (never kept at its own size).
bool FitsAlike(QSize picture, QSize reduced, const std::vector<QSize>& boxes) {
    return std::all_of(boxes.begin(), boxes.end(), [&](QSize box) {
        const QSize fitted = FittedSize(picture, box);
        return FittedSize(reduced, box) == fitted && fitted != reduced;
    });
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

TWatermarkPicture LoadWatermarkPicture(const QString& path, QSize reduceTo) {
    TWatermarkPicture result;
    TLoadOptions options;
    options.WantMetadata = false;
    if (reduceTo.isValid() && !reduceTo.isEmpty()) {
        options.HintWidth = reduceTo.width();
        options.HintHeight = reduceTo.height();
    }
    const TLoadResult loaded = LoadPicture(TLoadSource::File(path), options, &result.Picture);
    if (!loaded.Ok()) {
        result.Error = LoadFailureText(loaded);
        return result;
    }
    // Copied, never blended: translucent pixels keep their colour, as the loaded picture has it.
    if (options.HintWidth > 0 && loaded.Size != reduceTo)
        ResizeBitmap32(&result.Picture, reduceTo.width(), reduceTo.height(), false,
                       TCombine{cmCopy});
    return result;
}

QSize WatermarkLimit(QSize picture, const QList<QSize>& photos, int wtSize) {
    if (picture.isEmpty()) return picture;
    const std::vector<QSize> boxes = DistinctBoxes(photos, wtSize);
    if (boxes.empty()) return {};
    double scale = 0.0;
    for (const QSize& box : boxes)
        scale = std::max(scale, std::min(double(box.width()) / picture.width(),
                                         double(box.height()) / picture.height()));
    scale *= kHeadroom;
    if (scale >= 1.0) return picture;
    const int w = int(std::ceil(picture.width() * scale));
    const int h = int(std::ceil(picture.height() * scale));
    // Integer sizes cannot keep the aspect ratio exactly; a few slightly larger sizes are tried
    // until one fits every box to the same pixels as the whole picture does.
    const double aspect = double(picture.width()) / picture.height();
    for (int grow = 0; grow < 64; ++grow) {
        const QSize byWidth(w + grow, std::max(1, int(std::lround((w + grow) / aspect))));
        const QSize byHeight(std::max(1, int(std::lround((h + grow) * aspect))), h + grow);
        for (const QSize& candidate : {byWidth, byHeight}) {
            if (candidate.width() >= picture.width() || candidate.height() >= picture.height())
                return picture;
            if (FitsAlike(picture, candidate, boxes)) return candidate;
        }
    }
    return picture;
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
