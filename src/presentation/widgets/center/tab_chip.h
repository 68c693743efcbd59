#pragma once
// One chip of the tab strip: the tab's title, its close icon, and the pointer gestures on it,
// reported to the strip with the tab the chip shows at that moment.

#include <QWidget>
#include <functional>

#include "domain/models/tab_model.h"

class QToolButton;

class TabChip : public QWidget {
    Q_OBJECT
public:
    // What the chip reports. A chip is reused for whichever tab comes into view, so each report
    // names the tab that the chip shows when the gesture happens.
    struct Hooks {
        std::function<void(const TabModelPtr&)> pressed;
        // The left button went up; `inside` when over the chip.
        std::function<void(const TabModelPtr&, bool inside)> released;
        std::function<void(const TabModelPtr&)> doubleClicked;
        std::function<void(const TabModelPtr&, QPoint globalPos)> contextMenu;
        std::function<void(const TabModelPtr&)> closeClicked;
    };

    TabChip(Hooks hooks, QWidget* parent);

    const TabModelPtr& tab() const { return tab_; }
    bool isActive() const { return active_; }

    // Shows this tab, at this index of the row; nothing happens when nothing differs from what
    // the chip shows.
    void present(const TabModelPtr& tab, qsizetype index, bool active, bool canClose,
                 int labelWidth);
    // Where the tab stood in the row when the chip was last placed: where to look for it first.
    qsizetype indexHint() const { return index_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeCloseButton();

    Hooks hooks_;
    QToolButton* close_;
    TabModelPtr tab_;
    qsizetype index_ = -1;
    bool active_ = false;
    bool canClose_ = false;
    int labelWidth_ = 0;
};
