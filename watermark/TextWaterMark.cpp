#include "TextWaterMark.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "WaterMarkGeometry.h"

namespace {

constexpr int kTextOrigin = 5;
// Limit of one supersampled strip, in pixels, so that large texts at 16 times stay small in memory.
constexpr qint64 kStripPixels = qint64(1) << 22;

// Glyph coverage, 0 to 255, of one line of text at its final size.
struct TCoverage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Values;
    std::uint8_t At(int x, int y) const { return Values[std::size_t(y) * Width + x]; }
};

QFont MakeFont(const QString& name, int pixelSize, bool smooth) {
    QFont font(name.isEmpty() ? QStringLiteral("Arial") : name);
    font.setPixelSize(std::max(1, pixelSize));
    font.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

// Draws the text into an 8-bit mask of size `size`, scaled up by `scale`, with row `firstRow`
// (in mask pixels) at the top.
QImage DrawMask(const QString& text, const QFont& font, QSize size, int firstRow, bool smooth) {
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 255));
    painter.drawText(QPoint(0, QFontMetrics(font).ascent() - firstRow), text);
    return mask;
}

TCoverage DirectCoverage(const QString& text, const QFont& font, QSize size, bool smooth) {
    TCoverage coverage{size.width(), size.height(), {}};
    const QImage mask = DrawMask(text, font, size, 0, smooth);
    coverage.Values.reserve(std::size_t(size.width()) * size.height());
    for (int y = 0; y < size.height(); ++y) {
        const uchar* line = mask.constScanLine(y);
        coverage.Values.insert(coverage.Values.end(), line, line + size.width());
    }
    return coverage;
}

// Draws at `factor` times the size without smoothing and averages factor x factor blocks,
// a strip of rows at a time.
TCoverage SupersampledCoverage(const QString& text, const QFont& bigFont, QSize size, int factor) {
    TCoverage coverage{size.width(), size.height(),
                       std::vector<std::uint8_t>(std::size_t(size.width()) * size.height())};
    const qint64 rowPixels = qint64(size.width()) * factor * factor;
    const int stripRows = int(std::clamp<qint64>(kStripPixels / std::max<qint64>(1, rowPixels), 1,
                                                 std::max(1, size.height())));
    const int blockArea = factor * factor;
    for (int top = 0; top < size.height(); top += stripRows) {
        const int rows = std::min(stripRows, size.height() - top);
        const QImage big = DrawMask(text, bigFont, QSize(size.width() * factor, rows * factor),
                                    top * factor, false);
        for (int y = 0; y < rows; ++y) {
            std::uint8_t* out = coverage.Values.data() + std::size_t(top + y) * size.width();
            for (int x = 0; x < size.width(); ++x) {
                int sum = 0;
                for (int by = 0; by < factor; ++by) {
                    const uchar* line = big.constScanLine(y * factor + by) + x * factor;
                    for (int bx = 0; bx < factor; ++bx) sum += line[bx];
                }
                out[x] = std::uint8_t((sum + blockArea / 2) / blockArea);
            }
        }
    }
    return coverage;
}

// Colours the coverage and puts it on the picture at the text origin, cut at its edges.
void PutCoverage(const TCoverage& coverage, TColor32 color, TBitmap32& picture) {
    const int colorAlpha = AlphaComponent(color);
    const int right = std::min(picture.Width(), kTextOrigin + coverage.Width);
    const int bottom = std::min(picture.Height(), kTextOrigin + coverage.Height);
    for (int y = kTextOrigin; y < bottom; ++y) {
        TColor32* line = picture.ScanLine(y);
        for (int x = kTextOrigin; x < right; ++x) {
            const int alpha =
                (coverage.At(x - kTextOrigin, y - kTextOrigin) * colorAlpha + 127) / 255;
            if (alpha != 0) line[x] = SetAlpha(color, std::uint8_t(alpha));
        }
    }
}

}  // namespace

int TextPixelSize(int sizePt) {
    const int points = sizePt > 0 ? sizePt : 18;
    return RoundHalfEven(points * 96.0 / 72.0);
}

QSize TextPictureSize(QSize textExtent) {
    return {textExtent.width() + RoundHalfEven(textExtent.width() * 0.1),
            textExtent.height() + RoundHalfEven(textExtent.height() * 0.1)};
}

TBitmap32 RenderTextWatermark(const QString& text, const TTextWatermarkStyle& style) {
    TBitmap32 picture;
    picture.DrawMode = dmBlend;
    if (!qGuiApp) return picture;

    const int quality = std::clamp(style.Quality, -1, 4);
    const int pixelSize = TextPixelSize(style.SizePt);
    const QFont font = MakeFont(style.FontName, pixelSize, quality == -1);
    const QFontMetrics metrics(font);
    const QSize size = TextPictureSize(QSize(metrics.horizontalAdvance(text), metrics.height()));
    picture.SetSize(size.width(), size.height());
    if (picture.Empty()) return picture;

    // The glyphs are measured with one space appended, as the mask the text is drawn into.
    const QSize maskSize(metrics.horizontalAdvance(text + QLatin1Char(' ')), metrics.height());
    if (quality <= 0) {
        PutCoverage(DirectCoverage(text, font, maskSize, quality == -1), style.Color, picture);
    } else {
        const int factor = 1 << quality;
        const QFont bigFont = MakeFont(style.FontName, pixelSize * factor, false);
        PutCoverage(SupersampledCoverage(text, bigFont, maskSize, factor), style.Color, picture);
    }
    return picture;
}
