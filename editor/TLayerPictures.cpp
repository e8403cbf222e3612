/*
 * Makes and draws layer pictures: text rendering, file loading, quarter turns, and the single
 * drawing routine shared by the view and the merged output, with results kept in premultiplied
 * ARGB.
 */
#include "TLayerPictures.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

#include "KelvoImageUtils.h"
#include "TQImageBridge.h"

namespace TLayerPictures {

QImage RenderText(const QString& text, const QFont& font, const QColor& color) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    if (text.isEmpty() || width <= 0 || height <= 0) return {};
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return {};
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(color);
    // The baseline sits at the ascent so the line's top lands on row 0.
    painter.drawText(0, metrics.ascent(), text);
    return picture;
}

QImage LoadPicture(const QString& path, QString& error) {
    TBitmap32 bitmap;
    LoadPictureToBitmap32(&bitmap, path, 0, 0, error);
    // Any error text from the loader means failure, whatever the bitmap holds.
    if (!error.isEmpty()) return {};
    QImage picture = Bitmap32AsQImage(bitmap).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) error = QStringLiteral("Invalid image format");
    return picture;
}

QImage TurnClockwise(const QImage& picture) {
    // With Qt's downward y axis a positive 90 degree rotation turns clockwise.
    return picture.transformed(QTransform().rotate(90));
}

QImage TurnAnticlockwise(const QImage& picture) {
    return picture.transformed(QTransform().rotate(-90));
}

}  // namespace TLayerPictures

void DrawLayerPicture(QPainter& painter, const QImage& picture, const QRectF& rect) {
    if (picture.isNull()) return;
    // Nearest-neighbour sampling keeps stretched pixels sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect, picture, QRectF(picture.rect()));
}
