/*
 * Stateless rectangle arithmetic for the selection frame: which edges each handle moves, dragging
 * and symmetric resizing, quarter turns, centring a picture and finding the handle under a point.
 * DragFrame's result feeds SymmetricResize, and HandleAt places its squares with HandleCentre.
 */
#include "TFrameGeometry.h"

#include <QPoint>
#include <algorithm>
#include <array>
#include <cmath>

namespace TFrameGeometry {

namespace {

// Each corner handle moves two edges, so it answers true in one horizontal and one vertical test
// below.
bool MovesLeft(TFrameHandle h) {
    return h == TFrameHandle::Left || h == TFrameHandle::TopLeft || h == TFrameHandle::BottomLeft;
}
bool MovesRight(TFrameHandle h) {
    return h == TFrameHandle::Right || h == TFrameHandle::TopRight ||
           h == TFrameHandle::BottomRight;
}
bool MovesTop(TFrameHandle h) {
    return h == TFrameHandle::Top || h == TFrameHandle::TopLeft || h == TFrameHandle::TopRight;
}
bool MovesBottom(TFrameHandle h) {
    return h == TFrameHandle::Bottom || h == TFrameHandle::BottomLeft ||
           h == TFrameHandle::BottomRight;
}

}  // namespace

bool IsResizeHandle(TFrameHandle handle) {
    return handle != TFrameHandle::None && handle != TFrameHandle::Move;
}

QRectF DragFrame(const QRectF& start, TFrameHandle handle, QPointF delta) {
    if (handle == TFrameHandle::Move) return start.translated(delta);
    double left = start.left(), top = start.top(), right = start.right(), bottom = start.bottom();
    // An edge clamps MinFrameSide short of its opposite: left 10, right 50, Left handle dragged by
    // +60 gives left = min(70, 49) = 49.
    if (MovesLeft(handle)) left = std::min(left + delta.x(), right - MinFrameSide);
    if (MovesRight(handle)) right = std::max(right + delta.x(), left + MinFrameSide);
    if (MovesTop(handle)) top = std::min(top + delta.y(), bottom - MinFrameSide);
    if (MovesBottom(handle)) bottom = std::max(bottom + delta.y(), top + MinFrameSide);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF SymmetricResize(const QRectF& start, const QRectF& dragged, TFrameHandle handle) {
    if (!IsResizeHandle(handle)) return dragged;
    const QPointF c = start.center();
    double halfW = start.width() / 2, halfH = start.height() / 2;
    // Example: start (0, 0, 100, 50) has centre (50, 25); dragging Right to 120 gives halfW 70, so
    // the result spans -20 to 120 while halfH stays 25.
    if (MovesLeft(handle)) halfW = c.x() - dragged.left();
    if (MovesRight(handle)) halfW = dragged.right() - c.x();
    if (MovesTop(handle)) halfH = c.y() - dragged.top();
    if (MovesBottom(handle)) halfH = dragged.bottom() - c.y();
    // The floor also catches edges dragged past the centre, which give a negative half-extent.
    halfW = std::max(halfW, MinSymmetricHalf);
    halfH = std::max(halfH, MinSymmetricHalf);
    return QRectF(QPointF(c.x() - halfW, c.y() - halfH), QPointF(c.x() + halfW, c.y() + halfH));
}

QRectF QuarterTurnRect(const QRectF& rect) {
    const QPointF c = rect.center();
    // Half-extents swap about a fixed centre: 100 by 40 centred at (50, 20) becomes 40 by 100,
    // still centred there.
    const double halfW = rect.height() / 2, halfH = rect.width() / 2;
    return QRectF(QPointF(c.x() - halfW, c.y() - halfH), QPointF(c.x() + halfW, c.y() + halfH));
}

QRectF CentredRect(QPoint centre, QSize size) {
    // Integer division: size 5 by 3 around (10, 10) starts at (8, 9).
    const QPoint topLeft(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    return QRectF(topLeft, QSizeF(size));
}

QPointF HandleCentre(const QRectF& frame, TFrameHandle handle) {
    const QPointF c = frame.center();
    switch (handle) {
        case TFrameHandle::Left:
            return {frame.left(), c.y()};
        case TFrameHandle::Right:
            return {frame.right(), c.y()};
        case TFrameHandle::Top:
            return {c.x(), frame.top()};
        case TFrameHandle::Bottom:
            return {c.x(), frame.bottom()};
        case TFrameHandle::TopLeft:
            return frame.topLeft();
        case TFrameHandle::TopRight:
            return frame.topRight();
        case TFrameHandle::BottomLeft:
            return frame.bottomLeft();
        case TFrameHandle::BottomRight:
            return frame.bottomRight();
        default:
            // Move, None and any other value give the centre.
            return c;
    }
}

TFrameHandle HandleAt(const QRectF& frame, QPointF point, double handleSide) {
    // Corners before sides: on a tiny frame the corner squares cover the side ones.
    static constexpr std::array kHandles = {TFrameHandle::TopLeft,    TFrameHandle::TopRight,
                                            TFrameHandle::BottomLeft, TFrameHandle::BottomRight,
                                            TFrameHandle::Left,       TFrameHandle::Right,
                                            TFrameHandle::Top,        TFrameHandle::Bottom};
    const double half = handleSide / 2;
    // Each square is tested inclusively, centre plus or minus half its side, and the first match
    // in kHandles wins.
    for (TFrameHandle h : kHandles) {
        const QPointF hc = HandleCentre(frame, h);
        if (std::abs(point.x() - hc.x()) <= half && std::abs(point.y() - hc.y()) <= half) return h;
    }
    // Off every handle, the inside of the frame means Move.
    return frame.contains(point) ? TFrameHandle::Move : TFrameHandle::None;
}

}  // namespace TFrameGeometry
