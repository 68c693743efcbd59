// What a screen reader is told about the sidebars' own controls. The application installs it at
// start, before any widget exists, since Qt keeps the first interface it made for a widget.
#pragma once

#include <QAccessible>

// The factory of the sidebars' accessible interfaces, for installAccessibility().
QAccessible::InterfaceFactory sidebarAccessibleFactory();
