#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cmath>

#include "KelvoImageUtils.h"
#include "TestFiles.h"
#include "TestImages.h"

namespace testing_tessary {

// A JPEG codec decides these pixels: compare them with this tolerance, everything else exactly.
constexpr int kJpegTolerance = 12;

inline QString Load(TBitmap32& bitmap, const QString& path, int w = -1, int h = -1) {
    QString error;
    LoadPictureToBitmap32(&bitmap, path, w, h, error);
    return error;
}

// A picture with distinct, flat quadrants (red, green / blue, white) and soft alpha in one row,
// so that turns, mirrors and alpha handling all show.
inline TBitmap32 QuadrantBitmap(int w, int h, bool withAlpha) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            TColor32 c = !bottom ? (right ? Color32(0, 200, 0) : Color32(220, 0, 0))
                                 : (right ? Color32(255, 255, 255) : Color32(0, 0, 230));
            if (withAlpha && y == 0) c = SetAlpha(c, std::uint8_t(x * 255 / std::max(1, w - 1)));
            b.SetPixel(x, y, c);
        }
    return b;
}

inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(char(v));
    return b;
}

// A TIFF-structured EXIF block whose IFD0 holds only the Orientation tag.
inline QByteArray ExifWithOrientation(int orientation, bool bigEndian = false) {
    auto u16 = [&](unsigned v) {
        return bigEndian ? Bytes({int(v >> 8), int(v & 0xFF)})
                         : Bytes({int(v & 0xFF), int(v >> 8)});
    };
    auto u32 = [&](std::uint32_t v) {
        return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
    };
    QByteArray b = bigEndian ? QByteArray("MM") : QByteArray("II");
    b += u16(42) + u32(8);  // header, IFD0 at 8
    b += u16(1);            // one entry
    b += u16(0x0112) + u16(3) + u32(1) + u16(unsigned(orientation)) + u16(0);
    b += u32(0);  // no IFD1
    return b;
}

// Skips the calling test when the public test images are not on this machine.
#define TESSARY_REQUIRE_TESTDATA()                                                  \
    do {                                                                            \
        if (!QDir(::testing_tessary::TestDataDir()).exists(QStringLiteral("jpeg"))) \
            GTEST_SKIP() << "no test images on this machine";                       \
    } while (0)

}  // namespace testing_tessary
