#pragma once
// Where a painter's logical coordinates land on whole pixels of its device. At a fractional
// scale (125 %, 150 %, 175 %) a logical coordinate falls between two device pixels: a line
// there is smeared over two columns or rounded to one or the other depending on where it
// lies, and an antialiased edge there is drawn as a half-tone column. What must stay sharp is
// placed on the pixels these functions name.

#include <QPointF>
#include <QRectF>

class QPainter;

namespace DevicePixels {

// The device pixel column (or row) a logical length from the painter's origin starts at, counted
// from the pixel the origin is snapped to. Lines drawn into a cache of the device's resolution
// use it, so they land where snappedRect puts the edges of what is drawn over them.
int offset(double logical, double ratio);

// The painter's origin moved to the nearest whole device pixel, in logical coordinates.
QPointF snappedOrigin(const QPainter& painter);

// A rectangle whose edges lie on whole device pixels: each edge is the snapped origin plus its
// logical distance from the origin rounded to device pixels, as offset() counts it. A painter
// that rotates or shears gets the rectangle back unchanged.
QRectF snappedRect(const QPainter& painter, const QRectF& rect);

}  // namespace DevicePixels
