// How close a result decoded at a reduced scale comes to the full decode, marked and resized:
// PSNR of the colour channels away from the watermark, per photo, then the lowest.
//
//   bench_shrink_quality <logo> <width>x<height> <photo.jpg>...
//
// The watermark is the corner placement of bench/run-batch.sh (fitted into 20 % of the photo,
// bottom right, 25 % transparency).
#include <QRect>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "KelvoImageUtils.h"
#include "TRandom.h"
#include "TShrinkOnLoad.h"
#include "WaterMarkPlacements.h"

namespace {

TBitmap32 Load(const QString& path) {
    TBitmap32 b;
    QString error;
    LoadPictureToBitmap32(&b, path, -1, -1, error);
    return b;
}

TBitmap32 FullWay(const TWaterMarkSettings& s, const TBitmap32& logo, const QString& photo) {
    TBitmap32 canvas = Load(photo);
    TRandom random(1);
    DrawPlacement(TPlacementInput{s, logo, random}, canvas, canvas);
    ResizeBitmap32(&canvas, s.ResizeW, s.ResizeH, s.Proportional, TCombine{cmCopy});
    return canvas;
}

int Channel(TColor32 c, int shift) {
    return int((c >> shift) & 0xFF);
}

// Where the watermark changed the result, widened by the filter's reach.
QRect MarkArea(const TBitmap32& marked, const TBitmap32& plain) {
    QRect box;
    for (int y = 0; y < marked.Height(); ++y)
        for (int x = 0; x < marked.Width(); ++x)
            if (marked.Pixel(x, y) != plain.Pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box.adjusted(-2, -2, 2, 2);
}

double PsnrOutside(const TBitmap32& a, const TBitmap32& b, const QRect& skip) {
    double sum = 0;
    std::size_t n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            if (skip.contains(x, y)) continue;
            for (int s = 0; s < 24; s += 8) {
                const double d = Channel(a.Pixel(x, y), s) - Channel(b.Pixel(x, y), s);
                sum += d * d;
            }
            n += 3;
        }
    return sum == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * double(n) / sum);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s LOGO WxH PHOTO.jpg...\n", argv[0]);
        return 2;
    }
    const TBitmap32 logo = Load(QString::fromLocal8Bit(argv[1]));
    const QStringList size = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('x'));
    TWaterMarkSettings s;
    s.WTPaintType = true;
    s.WTSize = 20;
    s.WTBlend = 25;
    s.WTAngleType = wtBottomRight;
    s.NeedResize = true;
    s.ResizeW = size.value(0).toInt();
    s.ResizeH = size.value(1).toInt();
    TWaterMarkSettings plain = s;
    plain.WTBlend = 100;
    double lowest = 99;
    for (int i = 3; i < argc; ++i) {
        const QString photo = QString::fromLocal8Bit(argv[i]);
        TRandom random(1);
        TBitmap32 shrunk;
        if (!LoadShrunkAndMark(TPlacementInput{s, logo, random}, photo, shrunk)) {
            std::printf("%s: takes the usual way\n", argv[i]);
            continue;
        }
        const TBitmap32 full = FullWay(s, logo, photo);
        const QRect mark = MarkArea(full, FullWay(plain, logo, photo));
        const double psnr = PsnrOutside(shrunk, full, mark);
        lowest = std::min(lowest, psnr);
        std::printf("%s: %dx%d, %.2f dB\n", argv[i], shrunk.Width(), shrunk.Height(), psnr);
    }
    std::printf("lowest: %.2f dB\n", lowest);
    return 0;
}
