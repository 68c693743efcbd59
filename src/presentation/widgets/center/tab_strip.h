#pragma once

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "domain/models/tab_model.h"

class QScrollBar;

// Where the strip's gestures, menu and dialogs end: the tab commands and the save hook.
struct TabStripCallbacks {
    std::function<void(const QString& id)> onSelect;
    std::function<void(const QString& id)> onClose;
    std::function<void(const QString& id, const QString& title)> onRename;
    std::function<void(const QString& id)> onDuplicate;
    std::function<void(const QString& id)> onSaveWorkspace;
};

// The row of tab chips. Chip widgets exist only for the tabs in view and are reused as the row
// scrolls or changes, so the cost of a change does not grow with the number of tabs: chip
// widths come from font metrics and are kept per tab, with their running sums, and only the
// part of the list that changed is measured again.
//
// The flows that a chip starts (context menu, rename dialog, close confirmation) act on the
// tab and the tab list as the strip showed them when the gesture happened.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kChipGap = 6;

    explicit TabStrip(TabStripCallbacks callbacks, QWidget* parent = nullptr);
    ~TabStrip() override;

    // Shows these tabs. Records that are the same pointer as last time are not measured
    // again, and an unchanged list and active id cost nothing.
    void setTabs(TabList tabs, const QString& activeTabId);

    const TabList& tabs() const { return tabs_; }
    const QString& activeTabId() const { return activeTabId_; }

    // Keyboard commands on the active tab, through the same flows as the chip gestures.
    void activateNext();
    void activatePrevious();
    void closeActiveTab();
    void renameActiveTab();

    // The chip widgets in view, left to right.
    QList<QWidget*> visibleChips() const;
    QScrollBar* scrollBar() const { return scrollBar_; }
    // Width of all chips and gaps together.
    qint64 contentWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Gestures reported by the chips.
    void chipPressed(const TabModelPtr& tab);
    void chipReleased(const TabModelPtr& tab);
    void chipDoubleClicked(const TabModelPtr& tab);
    void chipContextMenu(const TabModelPtr& tab, QPoint globalPos);
    void chipCloseClicked(const TabModelPtr& tab);
    void chipActivated(const TabModelPtr& tab);
    void firePendingTap();

    // The flows.
    void showContextMenu(const TabModelPtr& tab, const TabList& snapshot, QPoint globalPos);
    void showRenameDialog(const TabModelPtr& tab);
    void confirmClose(const QString& id, const TabList& snapshot);

    // Geometry of the chip row.
    void remeasure(const TabList& previous);
    int chrome() const;
    qint64 chipLeft(qsizetype index) const;
    int chipWidth(qsizetype index) const;
    qsizetype indexAt(qint64 x) const;
    qsizetype indexOfActive() const;
    void scrollToIndex(qsizetype index);
    void updateScrollRange();
    void layoutChips();
    QWidget* takeChip(std::vector<QWidget*>& spare);
    int measureLabel(const QString& title) const;

    TabStripCallbacks callbacks_;
    TabList tabs_;
    QString activeTabId_;
    QFontMetricsF metrics_;

    // Per tab, aligned with tabs_: the label width, and the running sum of label widths.
    std::vector<int> labelWidths_;
    std::vector<qint64> labelPrefix_;

    QWidget* viewport_;
    QScrollBar* scrollBar_;
    std::vector<QWidget*> visibleChips_;
    std::vector<QWidget*> idleChips_;

    // Tap versus double tap: a tap waits for the double-click interval.
    QTimer tapTimer_;
    TabModelPtr pendingTap_;
    bool swallowRelease_ = false;
    bool doubleTapHandled_ = false;
};
