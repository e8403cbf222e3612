/*
 * Paints a small sample landscape with watermark tags laid on it in the pattern of one placement
 * type. The constructor fixes the type: 0 corner, 1 fill, 2 centre, 3 random, and any other number
 * linear. Every helper draws inside the frame that PhotoRect fits into the widget, so the picture
 * scales with the widget. SetCorner and SetSides repaint only when the value actually changes.
 */
#include "TPlacementIllustration.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double kPhotoAspect = 3.0 / 2.0;

// The photo's frame: the largest 3:2 rectangle that fits, centred.
QRectF PhotoRect(const QRectF& area) {
    // The width is tried first. For a 200x100 area that gives a height of 133, which is too tall,
    // so the height becomes 100 and the width 150, centred with 25 spare on each side.
    double w = area.width();
    double h = w / kPhotoAspect;
    if (h > area.height()) {
        h = area.height();
        w = h * kPhotoAspect;
    }
    return {area.center().x() - w / 2, area.center().y() - h / 2, w, h};
}

// A landscape in cool colours, the same in both skins: it stands for the user's photo.
void DrawPhoto(QPainter& p, const QRectF& r) {
    QPainterPath frame;
    frame.addRoundedRect(r, 4, 4);
    p.save();
    // Clipping to the rounded frame keeps the sky and hills inside the corners. The outline is
    // drawn after restore, so it is not clipped.
    p.setClipPath(frame);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(88, 140, 196));
    sky.setColorAt(1, QColor(178, 208, 232));
    p.fillRect(r, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 226, 140));
    const double sun = r.height() * 0.16;
    p.drawEllipse(QPointF(r.left() + r.width() * 0.22, r.top() + r.height() * 0.3), sun, sun);
    QPainterPath hills;
    hills.moveTo(r.left(), r.bottom());
    hills.lineTo(r.left(), r.top() + r.height() * 0.72);
    // The hill line starts at 72% of the height on the left, curves through two control points,
    // and ends at 60% on the right.
    hills.cubicTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.45,
                  r.left() + r.width() * 0.55, r.top() + r.height() * 0.9, r.right(),
                  r.top() + r.height() * 0.6);
    hills.lineTo(r.right(), r.bottom());
    p.setBrush(QColor(70, 128, 92));
    p.drawPath(hills);
    p.restore();
    p.setPen(QPen(QColor(40, 40, 40, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 4, 4);
}

// One watermark: a light tag with a "T" in it, readable on dark and light parts of a photo.
void DrawMark(QPainter& p, const QRectF& r, double angle = 0, int alpha = 230) {
    p.save();
    // Rotating about the tag's centre lets callers tilt a mark without moving it. box is the tag
    // in those centred, rotated coordinates.
    p.translate(r.center());
    p.rotate(angle);
    const QRectF box(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    p.setPen(QPen(QColor(30, 30, 30, alpha), 1));
    // The fill uses three quarters of the given alpha, so 230 becomes 172 and the photo shows
    // faintly through the tag.
    p.setBrush(QColor(255, 255, 255, alpha * 3 / 4));
    p.drawRoundedRect(box, r.height() * 0.2, r.height() * 0.2);
    QFont font = p.font();
    font.setBold(true);
    // The letter is 70% of the tag's height but never under 6 pixels, so very small tags still
    // show it.
    font.setPixelSize(std::max(6, int(r.height() * 0.7)));
    p.setFont(font);
    p.setPen(QColor(40, 40, 40, alpha));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("T"));
    p.restore();
}

QRectF MarkAt(const QPointF& centre, double w, double h) {
    return {centre.x() - w / 2, centre.y() - h / 2, w, h};
}

void DrawCorner(QPainter& p, const QRectF& r, int corner) {
    const double w = r.width() * 0.22, h = w * 0.55, m = r.width() * 0.05;
    // Corner codes are 1 top left, 2 top right, 3 bottom left and 4 bottom right; any other code
    // draws nothing. The tag is 22% of the photo's width, 55% of that tall, and inset by 5% of the
    // width.
    const bool left = corner == 1 || corner == 3;
    const bool top = corner == 1 || corner == 2;
    if (corner < 1 || corner > 4) return;
    const double x = left ? r.left() + m : r.right() - m - w;
    const double y = top ? r.top() + m : r.bottom() - m - h;
    DrawMark(p, QRectF(x, y, w, h));
}

void DrawFill(QPainter& p, const QRectF& r) {
    constexpr int kColumns = 4, kRows = 3;
    // The photo is split into a 4 by 3 grid. Each cell holds one fainter tag (alpha 170), 70% of
    // the cell wide and 45% tall, centred in the cell.
    const double cw = r.width() / kColumns, ch = r.height() / kRows;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col)
            DrawMark(p,
                     MarkAt({r.left() + cw * (col + 0.5), r.top() + ch * (row + 0.5)}, cw * 0.7,
                            ch * 0.45),
                     0, 170);
}

void DrawCentre(QPainter& p, const QRectF& r) {
    DrawMark(p, MarkAt(r.center(), r.width() * 0.42, r.height() * 0.3));
}

void DrawRandom(QPainter& p, const QRectF& r) {
    // Fixed positions: the picture must not change between paints.
    static constexpr double kSpots[][3] = {{0.14, 0.2, -12}, {0.52, 0.14, 8},   {0.84, 0.3, -5},
                                           {0.3, 0.5, 15},   {0.68, 0.58, -18}, {0.16, 0.82, 6},
                                           {0.5, 0.86, -8},  {0.88, 0.8, 12}};
    const double w = r.width() * 0.2, h = w * 0.5;
    for (const auto& s : kSpots)
        DrawMark(p, MarkAt({r.left() + r.width() * s[0], r.top() + r.height() * s[1]}, w, h), s[2],
                 190);
}

void DrawLinear(QPainter& p, const QRectF& r, const std::array<std::uint8_t, 4>& sides) {
    // Marks in a row along each side; sides not chosen are drawn faint. The left and right rows
    // run between the top and bottom ones.
    const double w = r.width() * 0.15, h = w * 0.5, m = h * 0.3;
    // inner leaves out a band at the top and bottom, each one and a half tags plus the margin
    // deep, so the side rows fit between the top and bottom rows.
    const QRectF inner = r.adjusted(0, m + h * 1.5, 0, -(m + h * 1.5));
    constexpr int kAlong = 5, kDown = 3;
    // Slots match the indexes of sides: 0 top, 1 left, 2 right, 3 bottom. Top and bottom get 5
    // tags each; the sides get 3 tags each, turned by -90 degrees.
    for (int slot = 0; slot < 4; ++slot) {
        const int alpha = sides[std::size_t(slot)] != 0 ? 235 : 70;
        const bool horizontal = slot == 0 || slot == 3;
        const int count = horizontal ? kAlong : kDown;
        for (int i = 0; i < count; ++i) {
            // Each tag sits in the middle of its share of the length. With 5 tags that is 0.1,
            // 0.3, 0.5, 0.7 and 0.9.
            const double t = (i + 0.5) / count;
            QPointF c;
            if (slot == 0) c = {r.left() + r.width() * t, r.top() + m + h / 2};
            if (slot == 3) c = {r.left() + r.width() * t, r.bottom() - m - h / 2};
            if (slot == 1) c = {r.left() + m + h / 2, inner.top() + inner.height() * t};
            if (slot == 2) c = {r.right() - m - h / 2, inner.top() + inner.height() * t};
            DrawMark(p, MarkAt(c, w * 0.8, h), horizontal ? 0 : -90, alpha);
        }
    }
}

}  // namespace

TPlacementIllustration::TPlacementIllustration(int placement, QWidget* parent)
    : QWidget(parent), m_placement(placement) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TPlacementIllustration::SetCorner(int code) {
    if (code == m_corner) return;
    m_corner = code;
    update();
}

void TPlacementIllustration::SetSides(const std::array<std::uint8_t, 4>& sides) {
    if (sides == m_sides) return;
    m_sides = sides;
    update();
}

QSize TPlacementIllustration::sizeHint() const {
    return {150, 100};
}

QSize TPlacementIllustration::minimumSizeHint() const {
    return {90, 60};
}

void TPlacementIllustration::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel inset keeps the outline and its antialiased edge inside the widget.
    const QRectF photo = PhotoRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    DrawPhoto(p, photo);
    switch (m_placement) {
        case 0:
            DrawCorner(p, photo, m_corner);
            break;
        case 1:
            DrawFill(p, photo);
            break;
        case 2:
            DrawCentre(p, photo);
            break;
        case 3:
            DrawRandom(p, photo);
            break;
        default:
            DrawLinear(p, photo, m_sides);
            break;
    }
}
