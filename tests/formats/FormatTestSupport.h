/*
 * Helpers for the format tests. A macro skips a test when the shared test data is missing. The
 * functions build paths into that data, load a file through the readers under test, decode a
 * reference picture through Qt, and compare two pictures while ignoring the colour of fully
 * transparent pixels.
 */
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstring>

#include "KelvoImageUtils.h"
#include "TestImages.h"

namespace testing_tessary {

// GTEST_SKIP returns from the calling function, so this must be used directly in a test body; the
// do-while makes the macro one statement.
#define TESSARY_FORMATS_REQUIRE_TESTDATA()                                       \
    do {                                                                         \
        if (!QFileInfo::exists(TestDataDir() + QStringLiteral("/MANIFEST.tsv"))) \
            GTEST_SKIP() << "no test data on this machine";                      \
    } while (0)

inline QString DataPath(const char* relative) {
    return TestDataDir() + QLatin1Char('/') + QString::fromUtf8(relative);
}

// Returns an empty string on success, the reader's error text otherwise, so tests compare it with
// QString().
inline QString LoadFile(TBitmap32& bitmap, const QString& path) {
    QString error;
    LoadPictureToBitmap32(&bitmap, path, -1, -1, error);
    return error;
}

// A reference picture decoded by Qt's own PNG/TIFF reader, as 8-bit ARGB.
inline TBitmap32 LoadReference(const QString& path) {
    TBitmap32 b;
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // A file Qt cannot read gives an empty bitmap, which callers check with Empty().
    if (image.isNull()) return b;
    b.SetSize(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(b.ScanLine(y), image.constScanLine(y), std::size_t(image.width()) * 4);
    return b;
}

// Like BitmapsNear, but the colour of a fully transparent pixel does not count.
inline ::testing::AssertionResult PicturesNear(const TBitmap32& a, const TBitmap32& b,
                                               int tolerance) {
    return BitmapsNear(a, b, tolerance, TTransparentColour::Ignore);
}

}  // namespace testing_tessary
