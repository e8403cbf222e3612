#pragma once

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

// Paints one photo of the list as a card: the thumbnail in a dark box, the file name, the
// size and format lines, and the remove mark in the card's top right corner. Every line is
// kLineHeight pixels high; the list's background between the cards comes from the palette.
class TPhotoCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kLineHeight = 140;

    // The rectangles of one card, from the line's rectangle (right and bottom exclusive, as
    // the card's geometry is stated) and the font of the detail lines.
    struct TCardGeometry {
        QRect Card;
        QRect InnerBox;
        QRect Name;
        QRect SizeLine;
        QRect FormatLine;
        QPoint MarkTopLeft;
    };
    static TCardGeometry Geometry(const QRect& line, const QFont& detailFont);

    // Where a press on the remove mark counts: x from and y from T+1 to T+19 of
    // the line's rectangle, both inclusive.
    static QRect RemoveMarkArea(const QRect& line);

    // The remove mark, a red round mark with a white cross, kMarkSize pixels square.
    static constexpr int kMarkSize = 24;
    static void PaintRemoveMark(QPainter* painter, const QPoint& topLeft);

    // The fonts of the texts: the list's face, 10 pt bold and 8 pt regular.
    static QFont NameFont(const QFont& listFont);
    static QFont DetailFont(const QFont& listFont);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
