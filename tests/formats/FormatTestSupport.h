#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstring>

#include "KelvoImageUtils.h"
#include "TestImages.h"

namespace testing_tessary {

#define TESSARY_FORMATS_REQUIRE_TESTDATA()                                       \
    do {                                                                         \
        if (!QFileInfo::exists(TestDataDir() + QStringLiteral("/MANIFEST.tsv"))) \
            GTEST_SKIP() << "no test data on this machine";                      \
    } while (0)

inline QString DataPath(const char* relative) {
    return TestDataDir() + QLatin1Char('/') + QString::fromUtf8(relative);
}

inline QString LoadFile(TBitmap32& bitmap, const QString& path) {
    QString error;
    LoadPictureToBitmap32(&bitmap, path, -1, -1, error);
    return error;
}

// A reference picture decoded by Qt's own PNG/TIFF reader, as 8-bit ARGB.
inline TBitmap32 LoadReference(const QString& path) {
    TBitmap32 b;
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return b;
    b.SetSize(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(b.ScanLine(y), image.constScanLine(y), std::size_t(image.width()) * 4);
    return b;
}

// Like BitmapsNear, but the colour of a fully transparent pixel does not count.
inline ::testing::AssertionResult PicturesNear(const TBitmap32& a, const TBitmap32& b,
                                               int tolerance) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure() << "sizes differ: " << a.Width() << "x" << a.Height()
                                             << " vs " << b.Width() << "x" << b.Height();
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TColor32 p = a.Pixel(x, y), q = b.Pixel(x, y);
            if (AlphaComponent(p) == 0 && AlphaComponent(q) == 0) continue;
            for (int s = 0; s < 32; s += 8) {
                const int d = int((p >> s) & 0xFF) - int((q >> s) & 0xFF);
                if (d > tolerance || d < -tolerance)
                    return ::testing::AssertionFailure()
                           << "first difference at (" << x << ", " << y << "): " << Hex(p) << " vs "
                           << Hex(q) << " (tolerance " << tolerance << ")";
            }
        }
    return ::testing::AssertionSuccess();
}

}  // namespace testing_tessary
