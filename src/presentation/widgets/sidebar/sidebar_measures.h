#pragma once
// Measures that more than one part of a sidebar draws or places by.

#include <QtGlobal>

namespace SidebarMeasures {

// The resize handle on the sidebar's inner edge: the sidebar's width is its panel area's plus
// this.
inline constexpr int kHandleWidth = 4;
// A panel row's corners; its focus ring follows them.
inline constexpr qreal kRowRadius = 12;
// The drag grip's icon in a panel row, rendered once by the list for all its rows.
inline constexpr int kGripIcon = 24;

}  // namespace SidebarMeasures
