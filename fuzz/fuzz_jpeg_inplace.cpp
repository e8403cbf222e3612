// Changing single blocks of a JPEG: reading the coefficients, decoding and encoding the blocks
// under a mark (a fixed rectangle in each corner and the middle), writing the file again.
#include <QRect>
#include <vector>

#include "TJpegMarkInPlace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TJpegMarkInPlace jpeg;
    QString reason;
    if (!jpeg.Open({data, size}, reason)) return 0;
    const QSize s = jpeg.UprightSize();
    const std::vector<QRect> areas = {QRect(0, 0, 20, 20),
                                      QRect(s.width() - 17, s.height() - 9, 17, 9),
                                      QRect(s.width() / 2, s.height() / 3, 33, 21)};
    const auto paint = [](TBitmap32& region, QPoint) {
        for (int y = 0; y < region.Height(); y += 3)
            for (int x = 0; x < region.Width(); x += 2) region.SetPixel(x, y, 0xFF20C040u);
    };
    QByteArray out;
    QString error;
    jpeg.Mark(areas, paint, out, error);
    return 0;
}
