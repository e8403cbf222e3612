#pragma once

// Small pictures made by the tests, and a pixel comparison that names the first difference.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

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

// Empty when both pictures have the same size and pixels (as ARGB32); else the first
// difference.
inline QString FirstDifference(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull()) return QStringLiteral("a picture is missing");
    if (a.size() != b.size())
        return QStringLiteral("sizes differ: %1x%2 vs %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    const QImage p = a.convertToFormat(QImage::Format_ARGB32);
    const QImage q = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.pixel(x, y) != q.pixel(x, y))
                return QStringLiteral("first difference at (%1, %2): %3 vs %4")
                    .arg(x)
                    .arg(y)
                    .arg(p.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(q.pixel(x, y), 8, 16, QLatin1Char('0'));
    return {};
}

}  // namespace panel_test
