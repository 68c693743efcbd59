#pragma once

#include <QPainterPath>
#include <QStringView>

// The geometry of an SVG path's `d` attribute (SVG 1.1, 8.3: every command, absolute and
// relative, with the implicit repeats, the smooth curves' reflected control points and elliptical
// arcs). As SVG requires, data in error ends the path at the last good command: what came before
// it is still drawn. The fill rule is the caller's: SVG's default is Qt::WindingFill.
QPainterPath svgPathData(QStringView data);
