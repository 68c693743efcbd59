// The grid lines of the workspace: a white veil line on every inner cell boundary, none on the
// outer edges.
#include "presentation/widgets/workspace/grid_painter.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include "domain/models/cell_arithmetic.h"
#include "presentation/kit/device_pixels.h"
#include "presentation/theme/theme.h"

namespace {

constexpr double kGridLineOpacity = 0.06;

}  // namespace

void GridPainter::paint(QPainter& painter, QSize device, double ratio) const {
    const QColor line = Theme::color(ColorRole::gridLine, kGridLineOpacity);
    for (qint64 i = 1; i < columns; ++i) {
        const int x = DevicePixels::offset(CellArithmetic::asDouble(i) * cellWidth, ratio);
        painter.fillRect(QRect(x, 0, 1, device.height()), line);
    }
    for (qint64 i = 1; i < rows; ++i) {
        const int y = DevicePixels::offset(CellArithmetic::asDouble(i) * cellHeight, ratio);
        painter.fillRect(QRect(0, y, device.width(), 1), line);
    }
}

bool GridPainter::shouldRepaint(const GridPainter& previous) const {
    // Plain comparison on purpose: NaN never equals itself, so it always repaints.
    return columns != previous.columns || rows != previous.rows ||
           cellWidth != previous.cellWidth || cellHeight != previous.cellHeight;
}
