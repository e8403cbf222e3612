/*
 * Marks a JPEG while keeping the coded data outside the mark. Stamps works out each watermark
 * drawing and its position on the upright photo from the settings. Their rectangles go to
 * TJpegMarkInPlace::Mark, which calls `paint` back for the decoded regions it must re-encode.
 * `paint` draws every stamp into a region, offset into that region's coordinates. Any refusal or
 * failure before writing returns empty, so the caller falls back to the full decode and encode;
 * MarkJpegInPlace then writes the bytes atomically.
 */
#include "TKeepJpegMark.h"

#include <QFileInfo>
#include <vector>

#include "TAtomicFile.h"
#include "WaterMarkBlend.h"
#include "WaterMarkGeometry.h"
#include "WaterMarkPlacements.h"
#include "formats/TJpegMarkInPlace.h"
#include "formats/TPictureBytes.h"

namespace {

// One drawing of the prepared watermark, at its place on the upright photo.
struct TStamp {
    TBitmap32 Picture;
    QPoint At;
};

QSize SizeOf(const TBitmap32& bitmap) {
    return {bitmap.Width(), bitmap.Height()};
}

// The drawings the single and linear placements make, in their order, with the same
// preparation and positions.
std::vector<TStamp> Stamps(const TWaterMarkSettings& s, const TBitmap32& watermark, QSize photo) {
    std::vector<TStamp> stamps;
    const auto add = [&](int angle, const auto& position) {
        // A stamp is dropped when its prepared picture is empty or when its position function
        // returns nothing.
        TBitmap32 a = PrepareWatermark(s, watermark, photo, angle);
        if (a.Empty()) return;
        const std::optional<QPoint> at = position(SizeOf(a));
        if (at) stamps.push_back({std::move(a), *at});
    };
    switch (s.WTType) {
        case wtCentre:
        case wtUser:
            add(s.WTRotate, [&](QSize a) { return std::optional(CentrePosition(photo, a)); });
            break;
        case wtLinear:
            // Sides outside wtSideTop..wtSideBottom, such as an empty slot, add no stamp.
            for (const int side : s.WT_Type_Linear)
                if (side >= wtSideTop && side <= wtSideBottom)
                    add(LinearAngle(side), [&](QSize a) { return LinearPosition(side, photo, a); });
            break;
        // Every other type lands here, including the fills, which KeepsJpegBlocks refuses before
        // MarkJpegToBytes ever calls Stamps.
        default:
            // A corner code outside the four corners yields no stamp, so the mark would cover no
            // area.
            if (s.WTAngleType < wtTopLeft || s.WTAngleType > wtBottomRight) break;
            add(s.WTRotate, [&](QSize a) {
                return CornerPosition(s.WTAngleType, photo, a, CornerMargin(s.WTSize));
            });
            break;
    }
    return stamps;
}

bool IsJpegName(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ||
           ext == QLatin1String("jpe") || ext == QLatin1String("jfif");
}

}  // namespace

bool KeepsJpegBlocks(const TWaterMarkSettings& settings, const QString& targetPath) {
    // A resize counts only when both sizes are positive, so NeedResize with a width of 0 still
    // allows this way.
    const bool resized = settings.NeedResize && settings.ResizeW > 0 && settings.ResizeH > 0;
    const bool fill = settings.WTType == wtFill || settings.WTType == wtRandomFill;
    return settings.KeepJpegQuality && !resized && !fill && IsJpegName(targetPath);
}

std::optional<QByteArray> MarkJpegToBytes(const TWaterMarkSettings& settings,
                                          const TBitmap32& watermark, const QString& photoPath,
                                          const QString& targetPath) {
    if (!KeepsJpegBlocks(settings, targetPath)) return std::nullopt;
    // Read as the loader reads (never blocking on a FIFO, never a file changing underfoot); any
    // trouble is left to the full path, which reports it.
    TPictureBytes bytes;
    TFileReadFailure failure = TFileReadFailure::None;
    QString reason;
    if (!bytes.ReadFile(photoPath, failure, reason)) return std::nullopt;
    TJpegMarkInPlace jpeg;
    if (!jpeg.Open(bytes.View(), reason)) return std::nullopt;
    // The positions are computed on the upright size, matching how the full path places the mark.
    const std::vector<TStamp> stamps = Stamps(settings, watermark, jpeg.UprightSize());
    std::vector<QRect> areas;
    // The areas parallel the stamps one-to-one and tell the encoder which blocks to re-encode.
    for (const TStamp& stamp : stamps) areas.emplace_back(stamp.At, SizeOf(stamp.Picture));
    const std::uint8_t master = WatermarkMasterAlpha(settings.WTBlend);
    const auto paint = [&](TBitmap32& region, QPoint origin) {
        for (const TStamp& stamp : stamps)
            DrawOver(stamp.Picture, master, region, stamp.At.x() - origin.x(),
                     stamp.At.y() - origin.y());
    };
    QByteArray result;
    QString error;
    // The error text is discarded: the full path repeats the work and reports its own failure.
    if (!jpeg.Mark(areas, paint, result, error)) return std::nullopt;
    return result;
}

std::optional<TSaveResult> MarkJpegInPlace(const TWaterMarkSettings& settings,
                                           const TBitmap32& watermark, const QString& photoPath,
                                           const QString& targetPath) {
    const std::optional<QByteArray> result =
        MarkJpegToBytes(settings, watermark, photoPath, targetPath);
    if (!result) return std::nullopt;
    QString error;
    // A failed write returns Failed, not empty, so the caller does not retry through the full
    // path.
    if (!WriteFileAtomically(targetPath, *result, &error))
        return TSaveResult{TSaveOutcome::Failed, error};
    return TSaveResult{TSaveOutcome::Written, {}};
}
