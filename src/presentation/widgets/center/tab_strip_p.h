#pragma once
// Read-only access to what a TabStrip shows, for the area's accessibility interfaces, tests and
// benchmarks, and the two commands assistive technology invokes; not part of the widget's
// interface.

#include <QList>
#include <QRect>
#include <QString>

#include "domain/models/tab_model.h"

class QScrollBar;
class QToolButton;
class QWidget;
class TabChip;
class TabStrip;

class TabStripChips {
public:
    explicit TabStripChips(const TabStrip& strip) : strip_(strip) {}

    // The chip widgets in view, left to right.
    QList<QWidget*> visibleChips() const;
    QScrollBar* scrollBar() const;
    // The button at the row's end that opens the tab list; shown only while the chips overflow.
    QToolButton* findButton() const;
    // Width of all chips and gaps together.
    qint64 contentWidth() const;

    // The tabs as the strip shows them, and the index of one by id (-1 when absent); `hint` is
    // where the caller last saw it, checked first.
    const TabList& tabs() const;
    qsizetype indexOf(const QString& id, qsizetype hint = -1) const;
    bool isActive(qsizetype index) const;
    bool canClose() const;
    // The chip's box in the strip's coordinates, also for a tab out of view.
    QRect chipRect(qsizetype index) const;
    QRect closeRect(qsizetype index) const;
    // Whether any part of the chip lies in the visible part of the row.
    bool isInView(qsizetype index) const;
    // The chip showing this tab, or null when the tab is out of view.
    TabChip* chipFor(const QString& id) const;
    // The tab the keyboard is on while the strip has the focus; empty while it has not.
    QString focusedTabId() const;
    // The chip of that tab, or null when it has none or the strip has no focus.
    TabChip* focusedChip() const;
    // Whether a chip of the row shows its tab as the active one.
    static bool showsActive(const TabChip& chip);
    // Whether the keyboard focus ring shows around the focused chip.
    bool showsFocusRing() const;

private:
    const TabStrip& strip_;
};

// What an assistive client's press on a tab or on its close icon does: the same as a tap on the
// chip and a click on its icon.
class TabStripPresses {
public:
    explicit TabStripPresses(TabStrip& strip) : strip_(strip) {}

    void activate(const QString& id) const;
    void requestClose(const QString& id) const;

private:
    TabStrip& strip_;
};
