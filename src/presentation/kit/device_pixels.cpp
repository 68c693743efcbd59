/*
 * Rounds the origin and the distances from it separately, in device pixels, then maps the result
 * back to logical coordinates. Shapes with equal distances thus stay aligned wherever the origin
 * falls.
 */
#include "presentation/kit/device_pixels.h"

#include <QPainter>
#include <QTransform>
#include <cmath>

namespace DevicePixels {

namespace {

// Admits translation and positive scaling only, so the edges keep their order and the transform
// can be inverted.
bool scalesOnly(const QTransform& transform) {
    return transform.type() <= QTransform::TxScale && transform.m11() > 0.0 &&
           transform.m22() > 0.0;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -0.5 gives 0, where std::round would give
// -1.
double rounded(double device) {
    return std::floor(device + 0.5);
}

}  // namespace

int offset(double logical, double ratio) {
    return static_cast<int>(rounded(logical * ratio));
}

QPointF snappedOrigin(const QPainter& painter) {
    const QTransform device = painter.deviceTransform();
    if (!scalesOnly(device)) {
        return {};
    }
    const QPointF origin = device.map(QPointF(0.0, 0.0));
    const QPointF snapped(rounded(origin.x()), rounded(origin.y()));
    return device.inverted().map(snapped);
}

QRectF snappedRect(const QPainter& painter, const QRectF& rect) {
    const QTransform device = painter.deviceTransform();
    if (!scalesOnly(device)) {
        return rect;
    }
    const QPointF origin = device.map(QPointF(0.0, 0.0));
    // At scale 1.25 with the origin at 10.4, a left of 1 lands on 10 + 1 = 11; rounding the sum
    // 11.65 would give 12.
    const double left = rounded(origin.x()) + rounded(rect.left() * device.m11());
    const double top = rounded(origin.y()) + rounded(rect.top() * device.m22());
    const double right = rounded(origin.x()) + rounded(rect.right() * device.m11());
    const double bottom = rounded(origin.y()) + rounded(rect.bottom() * device.m22());
    const QTransform back = device.inverted();
    return QRectF(back.map(QPointF(left, top)), back.map(QPointF(right, bottom)));
}

}  // namespace DevicePixels
