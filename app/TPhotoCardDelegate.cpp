/*
 * Lays out and paints the photo cards of the list. Geometry derives every rectangle of a card from
 * the line's rectangle and the detail font's height, and paint fills those rectangles from the
 * model's roles. RemoveMarkArea gives the press area around where PaintRemoveMark draws the mark.
 * Colours and fonts are fixed here rather than taken from the style.
 */
#include "TPhotoCardDelegate.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "TPhotoListModel.h"

namespace {

// Rectangle from left, top, right and bottom, right and bottom exclusive.
QRect Ltrb(int left, int top, int right, int bottom) {
    // Ltrb(5, 10, 384, 135) is the rectangle at (5, 10), 379 by 125.
    return {left, top, right - left, bottom - top};
}

const QColor kCardColor(255, 255, 255);
const QColor kSelectedCardColor(225, 225, 225);
const QColor kSelectedOutlineColor(255, 0, 0);
const QColor kInnerBoxColor(62, 62, 62);
const QColor kTextColor(0, 0, 0);

// Left-aligned, vertically centred, cut with an ellipsis at the end, never clipped.
void DrawFittedText(QPainter* painter, const QString& text, const QRect& inner) {
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, inner.width());
    painter->drawText(
        inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
}

// One line of text in a rectangle shrunk by a pixel on each side.
void DrawTextInRect(QPainter* painter, const QString& text, const QRect& rect) {
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    DrawFittedText(painter, text, inner);
}

// The detail lines are 100 pixels wide, which "Размер: 6000x4000" fills in the design's face;
// in wider faces both lines are made a little smaller before the ellipsis would take the size.
QFont FittedDetailFont(QFont font, const QString& sizeText, int width) {
    // At most three steps: 8 pt shrinks to 7.5, then 7, then at the least 6.5 pt, and the ellipsis
    // cuts whatever still does not fit.
    const qreal smallest = font.pointSizeF() - 1.5;
    while (font.pointSizeF() > smallest && QFontMetrics(font).horizontalAdvance(sizeText) > width)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

// The vertical offset of the two detail lines: their centres lie 12 + D/4 pixels apart, so
// D = 4 (h - 12) keeps lines of font height h from overlapping.
int DetailOffset(const QFont& detailFont) {
    const int height = QFontMetrics(detailFont).height();
    // A 15-pixel font gives D = 12 and centres 15 pixels apart; heights of 12 or less give 0, and
    // 20 or more are held at 32.
    return std::clamp(4 * (height - 12), 0, 32);
}

}  // namespace

TPhotoCardDelegate::TCardGeometry TPhotoCardDelegate::Geometry(const QRect& line,
                                                               const QFont& detailFont) {
    const int l = line.left();
    const int t = line.top();
    const int r = line.left() + line.width();
    const int b = line.top() + line.height();
    const int h = line.height();
    const int d = DetailOffset(detailFont);

    TCardGeometry g;
    // For a line at (0, 0), 400 wide and 140 high: the card runs (5, 10) to (384, 135) and the box
    // (16, 17) to (123, 128). The name spans x from 133 and y -15 to 80, so its centred text sits
    // near y 32. The mark's top left is at (371, -1).
    const int cl = l + 5, ct = t + 10, cr = r - 16, cb = b - 5;
    g.Card = Ltrb(cl, ct, cr, cb);
    g.InnerBox = Ltrb(cl + 11, ct + 7, cl + 118, cb - 7);
    g.Name = Ltrb(cl + 128, ct - 25, cr, ct + h / 2);
    // With D = 0 the size line spans y 23 to 80 and the format line y 29 to 98, both 100 pixels
    // wide from x 133.
    g.SizeLine = Ltrb(cl + 128, ct + 13, cl + 228, ct + h / 2 + d);
    g.FormatLine = Ltrb(cl + 128, ct + 19 + d, cl + 228, ct + h / 2 + d - d / 2 + 18);
    g.MarkTopLeft = {cr - 13, ct - 11};
    return g;
}

QRect TPhotoCardDelegate::RemoveMarkArea(const QRect& line) {
    const int r = line.left() + line.width();
    return Ltrb(r - 27, line.top() + 1, r - 8, line.top() + 20);
}

void TPhotoCardDelegate::PaintRemoveMark(QPainter* painter, const QPoint& topLeft) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Inset by 2.5 for a 19-pixel circle whose 1-pixel antialiased edge covers whole pixels; arms
    // of 4.5 give a 9-pixel cross.
    const QRectF circle(topLeft.x() + 2.5, topLeft.y() + 2.5, kMarkSize - 5, kMarkSize - 5);
    painter->setPen(QPen(QColor(150, 0, 0), 1));
    painter->setBrush(QColor(220, 30, 30));
    painter->drawEllipse(circle);
    QPen cross(Qt::white, 2.5);
    cross.setCapStyle(Qt::RoundCap);
    painter->setPen(cross);
    const QPointF c = circle.center();
    const qreal arm = 4.5;
    painter->drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    painter->drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
    painter->restore();
}

QFont TPhotoCardDelegate::NameFont(const QFont& listFont) {
    QFont font(listFont);
    font.setPointSize(10);
    font.setBold(true);
    return font;
}

QFont TPhotoCardDelegate::DetailFont(const QFont& listFont) {
    QFont font(listFont);
    font.setPointSize(8);
    font.setBold(false);
    return font;
}

QSize TPhotoCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The width follows the view, so the card stretches across it, and it is never below 1.
    return {std::max(option.rect.width(), 1), kLineHeight};
}

void TPhotoCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (!index.isValid()) return;
    const QFont detailFont = DetailFont(option.font);
    const TCardGeometry g = Geometry(option.rect, detailFont);
    const bool selected = option.state & QStyle::State_Selected;

    painter->save();
    painter->fillRect(g.Card, selected ? kSelectedCardColor : kCardColor);
    if (selected) {
        painter->setPen(kSelectedOutlineColor);
        painter->setBrush(Qt::NoBrush);
        // Shrunk by one because a 1-pixel outline of a QRect reaches one pixel past its right and
        // bottom edges, outside the fill.
        painter->drawRect(g.Card.adjusted(0, 0, -1, -1));
    }
    if (option.state & QStyle::State_HasFocus) {
        // Where the keyboard is, also when no line is selected.
        QPen focus(QColor(90, 90, 90), 1, Qt::DotLine);
        painter->setPen(focus);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(g.Card.adjusted(2, 2, -3, -3));
    }
    painter->fillRect(g.InnerBox, kInnerBoxColor);

    const QImage thumbnail = index.data(Qt::DecorationRole).value<QImage>();
    if (!thumbnail.isNull()) {
        // Centred without scaling: a 100 by 80 thumbnail in the 107 by 111 box starts 3 and 15
        // pixels in.
        const QPoint at(g.InnerBox.left() + (g.InnerBox.width() - thumbnail.width()) / 2,
                        g.InnerBox.top() + (g.InnerBox.height() - thumbnail.height()) / 2);
        painter->drawImage(at, thumbnail);
    }

    painter->setPen(kTextColor);
    painter->setFont(NameFont(option.font));
    DrawTextInRect(painter, index.data(Qt::DisplayRole).toString(), g.Name);
    const QString sizeText = index.data(TPhotoListModel::SizeTextRole).toString();
    // The width is reduced by 2 to match the inner rectangle DrawTextInRect draws in; the fitted
    // font also stays set for the format line.
    painter->setFont(FittedDetailFont(detailFont, sizeText, g.SizeLine.width() - 2));
    DrawTextInRect(painter, sizeText, g.SizeLine);
    DrawTextInRect(painter, index.data(TPhotoListModel::FormatTextRole).toString(), g.FormatLine);

    PaintRemoveMark(painter, g.MarkTopLeft);
    painter->restore();
}
