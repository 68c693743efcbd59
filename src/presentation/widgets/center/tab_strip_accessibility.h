#pragma once
// What a screen reader sees of the tab strip: a page tab list holding every tab (made only when
// asked for), each tab's close button, and the events that tell a listener what changed.

#include <QAccessible>
#include <QString>
#include <vector>

#include "domain/models/tab_model.h"
#include "presentation/widgets/center/tab_row_metrics.h"

class TabStrip;

// The factory that gives TabStrip and its scroll bar their accessible interfaces, for
// installAccessibility(), which installs it before the first strip exists.
QAccessible::InterfaceFactory tabStripAccessibleFactory();

// What the strip tells assistive technology after it showed a new state. Each costs nothing
// while accessibility is off, and only what changed while it is on: a tab's interface is made
// for an event only when a listener must hear about that tab.
namespace TabStripAccessibility {

// The list went from `previous` to what the strip shows now, changed as `change` says.
void tabsChanged(TabStrip& strip, const std::vector<TabModelPtr>& previous,
                 const TabRowMetrics::Change& change);
// The active tab was `previousActive` and is now the strip's active tab.
void activeChanged(TabStrip& strip, const QString& previousActive);
// The keyboard moved to another tab while the strip has the focus.
void focusMoved(TabStrip& strip);
// The strip took the keyboard focus: the focused tab is where it is.
void focusEntered(TabStrip& strip);
// The tab `id` moved at the strip's request and the strip shows it at its new place.
void tabMoved(TabStrip& strip, const QString& id);

}  // namespace TabStripAccessibility
