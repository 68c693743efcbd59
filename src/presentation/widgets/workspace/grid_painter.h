#pragma once
// The grid lines of the workspace for one geometry, and the rule that says when a new geometry
// needs them drawn again.

#include <QSize>

#include "presentation/widgets/workspace/grid_geometry.h"

class QPainter;

// A value made from the geometry at every layout; the view draws its cached lines again only
// when shouldRepaint says the values differ.
struct GridPainter : GridGeometry {
    // Draws on a device of `device` pixels that is not scaled (the cache, before it is given its
    // ratio): each line one device pixel wide, at the pixel its logical place rounds to at
    // `ratio`, so no line is smeared over two pixels or dropped between them at any scale.
    void paint(QPainter& painter, QSize device, double ratio) const;
    bool shouldRepaint(const GridPainter& previous) const;
};
