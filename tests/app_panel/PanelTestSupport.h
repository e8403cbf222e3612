#pragma once

// Small pictures made by the tests, and the shared pixel comparison for QImages.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include "TQImageBridge.h"
#include "TestImages.h"

namespace panel_test {

// A picture of one colour, written in the format its extension names; returns its path.
inline QString MakePicture(const QDir& dir, const QString& name, int width, int height,
                           QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

// A photo with some structure, so a misplaced watermark shows.
inline QString MakeGradientPhoto(const QDir& dir, const QString& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

// Empty when both pictures have the same size and pixels; else the first difference, from the
// shared bitmap comparison.
inline QString FirstDifference(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull()) return QStringLiteral("a picture is missing");
    const ::testing::AssertionResult same =
        testing_tessary::BitmapsNear(Bitmap32FromQImage(a), Bitmap32FromQImage(b), 0);
    return same ? QString() : QString::fromStdString(same.message());
}

}  // namespace panel_test
