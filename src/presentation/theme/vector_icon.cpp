/*
 * Turns a small subset of SVG into filled paths and paints them scaled to any rectangle. The
 * reader walks the XML once, takes the coordinate system from the svg element and collects path
 * and rect elements with their fills in document order. Painting maps that coordinate system onto
 * the target and fills the shapes in the same order, so later ones cover earlier ones.
 */
#include "presentation/theme/vector_icon.h"

#include <QFile>
#include <QPainter>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

#include "presentation/theme/svg_path_data.h"

namespace {

// A missing attribute, a non-finite number or one with a unit, such as "24px", counts as 0.
qreal lengthOf(const QXmlStreamAttributes& attributes, QLatin1String name) {
    bool ok = false;
    const qreal value = attributes.value(name).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QRectF viewBoxOf(const QXmlStreamAttributes& attributes) {
    QList<qreal> numbers;
    QString text = attributes.value(QLatin1String("viewBox")).toString();
    text.replace(u',', u' ');
    for (const QStringView part : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qreal value = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            // A malformed number gives an empty box, and fromSvg then rejects the drawing. Only a
            // wrong count or a size that is not positive falls back to width and height.
            return {};
        }
        numbers.append(value);
    }
    if (numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0) {
        // Without a usable viewBox the width and height are the drawing's own size.
        const QSizeF size(lengthOf(attributes, QLatin1String("width")),
                          lengthOf(attributes, QLatin1String("height")));
        return size.isEmpty() ? QRectF() : QRectF(QPointF(0, 0), size);
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

QColor fillOf(const QXmlStreamAttributes& attributes) {
    if (!attributes.hasAttribute(QLatin1String("fill"))) {
        return Qt::black;
    }
    const QStringView fill = attributes.value(QLatin1String("fill"));
    if (fill == u"none") {
        return Qt::transparent;
    }
    const QColor color = QColor::fromString(fill);
    // Names QColor does not know, such as "currentColor", become black. For a tinted icon only the
    // alpha of this colour matters.
    return color.isValid() ? color : Qt::black;
}

QPainterPath rectPath(const QXmlStreamAttributes& attributes) {
    const QRectF rect(lengthOf(attributes, QLatin1String("x")),
                      lengthOf(attributes, QLatin1String("y")),
                      lengthOf(attributes, QLatin1String("width")),
                      lengthOf(attributes, QLatin1String("height")));
    QPainterPath path;
    // Besides drawing nothing, this keeps the upper bounds of the clamps below positive, as
    // std::clamp requires.
    if (rect.width() <= 0 || rect.height() <= 0) {
        return path;
    }
    // One rounding given stands for both (SVG 1.1, 9.2), and neither passes half the side.
    qreal rx = lengthOf(attributes, QLatin1String("rx"));
    qreal ry = lengthOf(attributes, QLatin1String("ry"));
    if (!attributes.hasAttribute(QLatin1String("ry"))) {
        ry = rx;
    } else if (!attributes.hasAttribute(QLatin1String("rx"))) {
        rx = ry;
    }
    path.addRoundedRect(rect, std::clamp<qreal>(rx, 0, rect.width() / 2),
                        std::clamp<qreal>(ry, 0, rect.height() / 2));
    return path;
}

}  // namespace

// Other elements are passed over, so a fill or transform on a group has no effect on the shapes
// inside it.
VectorIcon VectorIcon::fromSvg(const QByteArray& svg) {
    VectorIcon icon;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        // Once a box is set, a nested svg element does not replace it.
        if (name == u"svg" && icon.viewBox_.isNull()) {
            icon.viewBox_ = viewBoxOf(attributes);
        } else if (name == u"path") {
            QPainterPath path = svgPathData(attributes.value(QLatin1String("d")));
            if (attributes.value(QLatin1String("fill-rule")) == u"evenodd") {
                path.setFillRule(Qt::OddEvenFill);
            }
            icon.shapes_.append({path, fillOf(attributes)});
        } else if (name == u"rect") {
            icon.shapes_.append({rectPath(attributes), fillOf(attributes)});
        }
    }
    // Broken XML discards the shapes already read too, so a drawing is either whole or null.
    if (reader.hasError() || icon.viewBox_.isEmpty()) {
        return {};
    }
    return icon;
}

VectorIcon VectorIcon::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return fromSvg(file.readAll());
}

void VectorIcon::paint(QPainter& painter, const QRectF& target) const {
    if (isNull() || target.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The steps apply to a point in reverse order. With viewBox "0 -960 960 960" and a 48x48
    // target at the origin, (480, -480) moves to (480, 480) and scales by 0.05 to (24, 24). The
    // axes scale separately, so a target of other proportions stretches the drawing.
    painter.translate(target.topLeft());
    painter.scale(target.width() / viewBox_.width(), target.height() / viewBox_.height());
    painter.translate(-viewBox_.topLeft());
    for (const Shape& shape : shapes_) {
        painter.fillPath(shape.path, shape.fill);
    }
    painter.restore();
}
