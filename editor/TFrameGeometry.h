#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>

// Which part of the selection frame a drag holds.
enum class TFrameHandle {
    None,
    Move,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

namespace TFrameGeometry {

// The frame never gets narrower or lower than this while its handles are dragged.
inline constexpr double MinFrameSide = 1.0;
// With Ctrl held, a half-extent never falls below this.
inline constexpr double MinSymmetricHalf = 2.0;
// Side of a handle's square in view pixels.
inline constexpr double HandleSide = 8.0;

bool IsResizeHandle(TFrameHandle handle);

// The rectangle after dragging `handle` of `start` by `delta` (the whole drag so far): moving
// shifts it, a handle moves its edges; an edge pushed past its opposite stops MinFrameSide
// short of it.
QRectF DragFrame(const QRectF& start, TFrameHandle handle, QPointF delta);

// The Ctrl rule: `dragged` (DragFrame's result) made symmetric about the centre of `start`.
// The dragged edges set the half-extents (at least MinSymmetricHalf); the other axis keeps
// its half-extent from `start`.
QRectF SymmetricResize(const QRectF& start, const QRectF& dragged, TFrameHandle handle);

// The rectangle turned a quarter about its centre: half-width and half-height swap.
QRectF QuarterTurnRect(const QRectF& rect);

// A rectangle of `size` around `centre`; the left and top are the centre minus half the size
// (integer halves, so the picture keeps its own size).
QRectF CentredRect(QPoint centre, QSize size);

// The handle under `point` (handles first, then the inside, else None); `handleSide` is the
// handle square's side in the same units as the rectangle.
TFrameHandle HandleAt(const QRectF& frame, QPointF point, double handleSide);

// Centres of the eight handles, in the order of TFrameHandle from Left on.
QPointF HandleCentre(const QRectF& frame, TFrameHandle handle);

}  // namespace TFrameGeometry
