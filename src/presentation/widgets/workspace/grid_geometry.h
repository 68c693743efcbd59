#pragma once
// How the workspace's area is cut into cells at the current size: what hit-testing, drags, keys
// and painting all read.

#include <QtGlobal>

// A value the view makes anew at every layout. Cells are at least the standard size and share
// the area evenly, so cellWidth × columns is the area's width (and likewise for rows).
struct GridGeometry {
    qint64 columns = 1;
    qint64 rows = 1;
    double cellWidth = 0.0;
    double cellHeight = 0.0;
};
