#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "domain/models/tab_model.h"
#include "presentation/widgets/center/tab_row_metrics.h"
#include "presentation/widgets/center/tab_strip_callbacks.h"

class QScrollBar;
class TabChip;
class TabFlows;
class TabTapGesture;

// The row of tab chips. Chip widgets exist only for the tabs in view and are reused as the row
// scrolls or changes, so the cost of a change does not grow with the number of tabs: where each
// chip stands comes from the row's metrics, and only the part of the list that changed is
// measured again.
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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TabStripChips;

    TabChip* takeChip(std::vector<TabChip*>& spare);
    void layoutChips();
    qsizetype indexOfActive() const;
    void scrollToIndex(qsizetype index);
    void updateScrollRange();

    void select(const TabModelPtr& tab);

    TabStripCallbacks callbacks_;
    TabList tabs_;
    QString activeTabId_;
    TabRowMetrics row_;

    QWidget* viewport_;
    QScrollBar* scrollBar_;
    std::vector<TabChip*> visibleChips_;
    std::vector<TabChip*> idleChips_;

    TabFlows* flows_;
    TabTapGesture* taps_;
};
