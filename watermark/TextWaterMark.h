#pragma once

#include <QSize>
#include <QString>

#include "TBitmap32.h"

// How a text watermark is drawn.
struct TTextWatermarkStyle {
    QString FontName;  // empty: "Arial"
    int SizePt = 0;    // 0 or less: 18
    TColor32 Color = 0;
    // -1: the font engine's grey-scale smoothing; 0: none; 1 to 4: drawn without smoothing at
    // 2, 4, 8 or 16 times the size and averaged down. Other values are clamped to that range.
    int Quality = 0;
};

// The font size in pixels for a size in points at 96 dots per inch (18 points: 24 pixels).
int TextPixelSize(int sizePt);

// The text picture's size for a text of the given extent: a tenth more each way.
QSize TextPictureSize(QSize textExtent);

// Renders text into a new picture (draw mode dmBlend) of TextPictureSize for the text's
// extent, with the glyphs starting at (5, 5) and cut at the picture's edges. Glyph pixels
// carry the colour's red, green and blue; their alpha is the glyph coverage times the colour's
// alpha. Needs a QGuiApplication (the font database); without one the picture is empty.
TBitmap32 RenderTextWatermark(const QString& text, const TTextWatermarkStyle& style);
