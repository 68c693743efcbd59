#pragma once
// The accessible interface factories of every area of the window. The accessibility floor cannot
// know the areas, which stand on it; the page knows them all, so it hands them over in one list.

#include <QAccessible>
#include <vector>

// The tab strip's, the sidebars' and the grid workspace's factories, for installAccessibility():
// the application, the tests and the whole-window drivers all install the same ones.
std::vector<QAccessible::InterfaceFactory> windowAccessibleFactories();
