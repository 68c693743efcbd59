#pragma once
// The grid lines of the workspace for one geometry, and the rule that says when a new geometry
// needs them drawn again.

#include <QSizeF>

#include "presentation/widgets/workspace/grid_geometry.h"

class QPainter;

// A value made from the geometry at every layout; the view draws its cached lines again only
// when shouldRepaint says the values differ.
struct GridPainter : GridGeometry {
    void paint(QPainter& painter, const QSizeF& size) const;
    bool shouldRepaint(const GridPainter& previous) const;
};
