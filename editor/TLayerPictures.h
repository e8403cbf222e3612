#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// Pictures of layers: made from text or a file, turned, and drawn the one way the view and
// the saved picture share.
namespace TLayerPictures {

// The text drawn at (0, 0) in `font` and `color`, anti-aliased, on a transparent picture of
// the text's extent (advance width by line height). Null when the text has no extent.
QImage RenderText(const QString& text, const QFont& font, const QColor& color);

// The picture file upright, alpha kept; null and `error` set when it cannot be read.
QImage LoadPicture(const QString& path, QString& error);

// A quarter turn clockwise (or back); lossless.
QImage TurnClockwise(const QImage& picture);
QImage TurnAnticlockwise(const QImage& picture);

}  // namespace TLayerPictures

// Draws `picture` stretched to `rect` with nearest-neighbour sampling and alpha blending.
void DrawLayerPicture(QPainter& painter, const QImage& picture, const QRectF& rect);
