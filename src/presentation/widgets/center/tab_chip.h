#pragma once
// One chip of the tab strip: the tab's title, its close icon, and the pointer gestures on it,
// reported to the strip with the tab the chip shows at that moment.

#include <QWidget>

#include "domain/models/tab_model.h"

class QToolButton;

class TabChip : public QWidget {
    Q_OBJECT
public:
    explicit TabChip(QWidget* parent);

    const TabModelPtr& tab() const { return tab_; }

    // Shows this tab, at this index of the row; nothing happens when nothing differs from what
    // the chip shows.
    void present(const TabModelPtr& tab, qsizetype index, bool active, bool canClose,
                 int labelWidth);
    // Where the tab stood in the row when the chip was last placed: where to look for it first.
    qsizetype indexHint() const { return index_; }

signals:
    // What the chip reports. A chip is reused for whichever tab comes into view, so each report
    // names the tab that the chip shows when the gesture happens.
    // The left button went down, at this global position.
    void pressed(const TabModelPtr& tab, QPoint globalPos);
    // The left button went up; `inside` when over the chip.
    void released(const TabModelPtr& tab, bool inside);
    // The pointer moved with the left button held, at this global position.
    void dragged(const TabModelPtr& tab, QPoint globalPos);
    // The middle button went down and up on the chip.
    void middleClicked(const TabModelPtr& tab);
    void doubleClicked(const TabModelPtr& tab);
    void contextMenuRequested(const TabModelPtr& tab, QPoint globalPos);
    void closeClicked(const TabModelPtr& tab);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TabStripChips;

    void placeCloseButton();

    QToolButton* close_;
    TabModelPtr tab_;
    qsizetype index_ = -1;
    bool active_ = false;
    bool canClose_ = false;
    int labelWidth_ = 0;
    // The tab the middle button went down on; its release on the same tab is a click.
    QString middlePressedId_;
};
