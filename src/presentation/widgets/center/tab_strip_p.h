#pragma once
// Read-only access to the chips a TabStrip shows, for the area's accessibility interfaces, tests
// and benchmarks; not part of the widget's interface.

#include <QList>

class QScrollBar;
class QWidget;
class TabStrip;

class TabStripChips {
public:
    explicit TabStripChips(const TabStrip& strip) : strip_(strip) {}

    // The chip widgets in view, left to right.
    QList<QWidget*> visibleChips() const;
    QScrollBar* scrollBar() const;
    // Width of all chips and gaps together.
    qint64 contentWidth() const;

private:
    const TabStrip& strip_;
};
