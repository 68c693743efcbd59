#pragma once
// The grid lines of the workspace for one set of grid values, and the rule that says when a new
// set needs them drawn again.

#include <QSizeF>
#include <QtGlobal>

class QPainter;

// A value: the view makes a new one at every layout and draws the cached lines again only when
// shouldRepaint says the values differ.
struct GridPainter {
    qint64 columns = 1;
    qint64 rows = 1;
    double cellWidth = 0.0;
    double cellHeight = 0.0;

    void paint(QPainter& painter, const QSizeF& size) const;
    bool shouldRepaint(const GridPainter& previous) const;
};
