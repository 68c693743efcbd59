#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The drawing of one of the application's SVG icons, read once and painted at any size. It reads
// the part of SVG the icons use: the root's viewBox, and `path` (d, fill, fill-rule) and `rect`
// (x, y, width, height, rx, ry, fill) elements at any depth, each filled with its colour (black
// when none is given, as in SVG). Anything else is skipped. Qt's SVG module is not used: Qt for
// Windows is built here from Debian's source, which has none of it to build from.
class VectorIcon {
public:
    VectorIcon() = default;
    static VectorIcon fromSvg(const QByteArray& svg);
    static VectorIcon fromFile(const QString& path);

    bool isNull() const { return shapes_.isEmpty(); }
    // The viewBox: the drawing's own coordinates, scaled to the target when painted.
    QRectF viewBox() const { return viewBox_; }

    // Paints the icon stretched over `target`, antialiased.
    void paint(QPainter& painter, const QRectF& target) const;

private:
    struct Shape {
        QPainterPath path;
        QColor fill;
    };

    QRectF viewBox_;
    QList<Shape> shapes_;
};
