#include "TShrinkOnLoad.h"

#include <QFile>
#include <QHash>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "KelvoImageUtils.h"
#include "TResampling.h"
#include "WaterMarkBlend.h"
#include "WaterMarkGeometry.h"

namespace {

// The reduced scales of the JPEG codec whose decoding skips the most work.
constexpr int kLargestShrink = 8;

int Reduced(int size, int factor) {
    return (size + factor - 1) / factor;  // the codec rounds a reduced size up
}

bool ReadJpegFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.peek(3);
    if (head.size() < 3 || head != QByteArray("\xFF\xD8\xFF", 3)) return false;
    bytes = file.readAll();
    return !bytes.isEmpty();
}

// A watermark as the placement lays it on the full photo.
struct TLaidMark {
    TBitmap32 Mark;
    QPoint At;
};

// The placements that lay the watermark at a few places; the fills cover the photo with cells
// and gain nothing here.
bool LaysFewMarks(const TWaterMarkSettings& s) {
    return s.WTType != wtFill && s.WTType != wtRandomFill;
}

QSize SizeOf(const TBitmap32& bitmap) {
    return {bitmap.Width(), bitmap.Height()};
}

// The watermarks of the corner, centre, user position and linear placements, prepared and
// placed on the full photo as those placements do.
std::vector<TLaidMark> LayMarks(const TPlacementInput& input, QSize photo) {
    const TWaterMarkSettings& s = input.Settings;
    std::vector<TLaidMark> marks;
    const auto lay = [&](int angle, auto position) {
        TBitmap32 a = PrepareWatermark(s, input.Watermark, photo, angle);
        if (a.Empty()) return;
        const std::optional<QPoint> at = position(SizeOf(a));
        if (at) marks.push_back({std::move(a), *at});
    };
    switch (s.WTType) {
        case wtCentre:
        case wtUser:
            lay(s.WTRotate, [&](QSize a) { return std::optional(CentrePosition(photo, a)); });
            break;
        case wtLinear:
            for (const int side : s.WT_Type_Linear) {
                if (side < wtSideTop || side > wtSideBottom) continue;
                lay(LinearAngle(side), [&](QSize a) { return LinearPosition(side, photo, a); });
            }
            break;
        default:
            if (s.WTAngleType < wtTopLeft || s.WTAngleType > wtBottomRight) break;
            lay(s.WTRotate, [&](QSize a) {
                return CornerPosition(s.WTAngleType, photo, a, CornerMargin(s.WTSize));
            });
            break;
    }
    return marks;
}

// What decides the watermarks on a result besides the placement's code.
struct TMarkKey {
    QSize Photo;
    QSize Result;
    int WTType = 0;
    int WTAngleType = 0;
    int WTRotate = 0;
    int WTSize = 0;
    int WTBlend = 0;
    bool Scales = false;
    std::array<std::uint8_t, 4> Linear{};
    QSize Watermark;
    std::size_t WatermarkPixels = 0;
    bool operator==(const TMarkKey&) const = default;
};

TMarkKey MarkKey(const TPlacementInput& input, QSize photo, QSize result) {
    const TWaterMarkSettings& s = input.Settings;
    const TBitmap32& w = input.Watermark;
    const std::size_t bytes = std::size_t(w.Width()) * std::size_t(w.Height()) * sizeof(TColor32);
    return {photo,
            result,
            s.WTType,
            s.WTAngleType,
            s.WTRotate,
            s.WTSize,
            s.WTBlend,
            s.ScalesWatermark(),
            s.WT_Type_Linear,
            SizeOf(w),
            w.Empty() ? 0 : qHashBits(w.Bits(), bytes)};
}

// The watermarks as they lie on the result. A batch's photos mostly share a size and so these
// too: each worker keeps the last ones it made instead of fitting the watermark to the full
// photo again for every photo.
const std::vector<TLaidMark>& ScaledMarks(const TPlacementInput& input, QSize photo, QSize result) {
    thread_local std::optional<TMarkKey> key;
    thread_local std::vector<TLaidMark> marks;
    const TMarkKey wanted = MarkKey(input, photo, result);
    if (key == wanted) return marks;
    key.reset();
    marks.clear();
    for (TLaidMark& laid : LayMarks(input, photo)) {
        laid.Mark.Resampler = TLinearResampler();
        QPoint at;
        TBitmap32 scaled = ScaleLayer(laid.Mark, laid.At, photo, result, at);
        if (!scaled.Empty()) marks.push_back({std::move(scaled), at});
    }
    key = wanted;
    return marks;
}

}  // namespace

QSize ResultSize(const TWaterMarkSettings& settings, QSize photo) {
    if (!settings.NeedResize || settings.ResizeW <= 0 || settings.ResizeH <= 0) return photo;
    if (!settings.Proportional) return {settings.ResizeW, settings.ResizeH};
    const TRect fit = ProportionalRect({0, 0, settings.ResizeW, settings.ResizeH}, photo.height(),
                                       photo.width(), 2, 2);
    return {fit.Width(), fit.Height()};
}

int ShrinkFactor(QSize photo, QSize result) {
    if (result.isEmpty() || result.width() * 2 > photo.width() ||
        result.height() * 2 > photo.height())
        return 1;
    int factor = 2;
    while (factor < kLargestShrink && Reduced(photo.width(), factor * 2) >= result.width() &&
           Reduced(photo.height(), factor * 2) >= result.height())
        factor *= 2;
    return factor;
}

bool LoadShrunkAndMark(const TPlacementInput& input, const QString& photoPath, TBitmap32& canvas) {
    const TWaterMarkSettings& s = input.Settings;
    if (!s.NeedResize || !LaysFewMarks(s)) return false;
    QByteArray bytes;
    if (!ReadJpegFile(photoPath, bytes)) return false;
    const TLoadSource source = TLoadSource::Memory(bytes, photoPath);
    TLoadOptions sizeOnly;
    sizeOnly.SizeOnly = true;
    // The upright size: the resize rule and the placements see the photo upright.
    const TLoadResult header = LoadPicture(source, sizeOnly, nullptr);
    if (!header.Ok()) return false;
    const QSize photo = header.Size;
    const QSize result = ResultSize(s, photo);
    const int factor = ShrinkFactor(photo, result);
    // The save resizes again unless the result already has the size it would fit it to.
    if (factor == 1 || ResultSize(s, result) != result) return false;

    TLoadOptions reduced;
    reduced.HintWidth = Reduced(photo.width(), factor);
    reduced.HintHeight = Reduced(photo.height(), factor);
    TBitmap32 decoded;
    const TLoadResult loaded = LoadPicture(source, reduced, &decoded);
    if (!loaded.Ok() || decoded.Width() < result.width() || decoded.Height() < result.height())
        return false;

    // The photo first, scaled as the save would scale the full one; then each watermark with the
    // taps of that same scaling, so it lands where it would have.
    TBitmap32 scaled;
    scaled.SetSizeForOverwrite(result.width(), result.height());
    StretchOpaque(scaled, decoded);
    scaled.Metadata = std::move(decoded.Metadata);
    scaled.DrawMode = decoded.DrawMode;
    decoded = TBitmap32();
    const std::uint8_t master = WatermarkMasterAlpha(s.WTBlend);
    for (const TLaidMark& laid : ScaledMarks(input, photo, result))
        DrawOver(laid.Mark, master, scaled, laid.At.x(), laid.At.y());
    canvas = std::move(scaled);
    return true;
}
