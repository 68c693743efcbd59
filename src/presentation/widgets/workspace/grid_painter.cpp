// The grid lines of the workspace: a white veil line on every inner cell boundary, none on the
// outer edges.
#include "presentation/widgets/workspace/grid_painter.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include "domain/models/cell_arithmetic.h"
#include "presentation/theme/theme.h"

namespace {

constexpr double kGridLineOpacity = 0.06;

}  // namespace

void GridPainter::paint(QPainter& painter, const QSizeF& size) const {
    QPen pen(Theme::color(ColorRole::gridLine, kGridLineOpacity));
    pen.setWidthF(1.0);
    painter.setPen(pen);
    for (qint64 i = 1; i < columns; ++i) {
        const double x = CellArithmetic::asDouble(i) * cellWidth;
        painter.drawLine(QPointF(x, 0.0), QPointF(x, size.height()));
    }
    for (qint64 i = 1; i < rows; ++i) {
        const double y = CellArithmetic::asDouble(i) * cellHeight;
        painter.drawLine(QPointF(0.0, y), QPointF(size.width(), y));
    }
}

bool GridPainter::shouldRepaint(const GridPainter& previous) const {
    // Plain comparison on purpose: NaN never equals itself, so it always repaints.
    return columns != previous.columns || rows != previous.rows ||
           cellWidth != previous.cellWidth || cellHeight != previous.cellHeight;
}
