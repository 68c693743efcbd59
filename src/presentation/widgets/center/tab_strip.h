#pragma once
// The tab strip: the row of chips above the grid, its scrolling, and the keyboard commands on
// the tabs; chips report gestures here and the strip turns them into tab commands and flows.

#include <QKeySequence>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "domain/models/tab_model.h"
#include "presentation/widgets/center/tab_row_metrics.h"

class QScrollBar;
class QScrollEvent;
class QScrollPrepareEvent;
class QTimer;
class QToolButton;
class TabChip;
class TabDragGesture;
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
    // The window's key for the tab list, which the find button at the row's end opens too.
    static QKeySequence findKey() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A); }

    explicit TabStrip(QWidget* parent = nullptr);
    ~TabStrip() override;

    // Shows these tabs. Records that are the same pointer as last time are not measured
    // again, and an unchanged list and active id cost nothing.
    void setTabs(TabList tabs, const QString& activeTabId);

    const QString& activeTabId() const { return activeTabId_; }

    // Keyboard commands on the active tab, through the same flows as the chip gestures. A tap
    // still waiting for the double-click interval takes effect first, so the command acts on
    // the tab it made active.
    void activateNext();
    void activatePrevious();
    void closeActiveTab();
    void renameActiveTab();
    // The tab at this index becomes active; nothing when there is none.
    void activateIndex(qsizetype index);
    void activateLast();
    // Moves the active tab this many places (-1 left, 1 right); nothing past either end, and
    // nothing while a chip is being dragged.
    void moveActiveTab(int step);

    // Gives the keyboard focus to the tab with this id, scrolled into view, as the arrow keys
    // do; the active tab stays. False when no tab shown has the id.
    bool focusTabById(const QString& id);

signals:
    // What the gestures, keys, menu and dialogs ask of the tab commands, by tab id.
    void selectRequested(const QString& id);
    void closeRequested(const QString& id);
    void renameRequested(const QString& id, const QString& title);
    void duplicateRequested(const QString& id);
    void saveWorkspaceRequested(const QString& id);
    // The tab `id`, at `fromIndex` of the list the strip shows, goes to `toIndex`, counted in
    // that list without it.
    void moveRequested(const QString& id, qsizetype fromIndex, qsizetype toIndex);
    // The button at the row's end, shown while not every chip fits, asks for the tab list.
    void findRequested();

protected:
    // A flicking finger scrolls the row (QScrollPrepareEvent and QScrollEvent).
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TabStripChips;
    friend class TabStripPresses;

    // A chip being dragged along the row: where it came from, the place it would drop into (in
    // the list without it), and where its left edge stands in row coordinates.
    struct ChipDrag {
        QString id;
        qsizetype from = 0;
        qsizetype to = 0;
        qint64 left = 0;
        // From the chip's left edge to the pointer, as pressed.
        qint64 grab = 0;
        // The pointer in the viewport's coordinates.
        int pointerX = 0;
    };

    TabChip* takeChip(std::vector<TabChip*>& spare);
    void layoutChips();
    void placeChips();
    TabChip* focusedChip() const;
    TabChip* chipFor(const QString& id) const;
    // Puts the keyboard on the tab at this index, in view.
    void focusTab(qsizetype index);
    void stepFocus(int key);
    void addKeyActions();
    // The Menu key: the context menu of the tab the keyboard is on, below its chip.
    void showFocusedTabMenu();
    qsizetype indexOfActive() const;
    void scrollToIndex(qsizetype index);
    void updateScrollRange();
    // Places the row, its scroll bar and the find button, which takes the row's end only while
    // the chips do not all fit.
    void placeRow();
    bool prepareFlick(QScrollPrepareEvent* event) const;
    void followFlick(const QScrollEvent* event);

    // Every gesture and key goes through here first: a waiting tap is never lost.
    void fireWaitingTap();
    void select(const QString& id);
    // What a tap, Enter or Space on a chip and the accessible press action do.
    void activateTab(const QString& id);
    // What the close icon and its accessible press action do.
    void requestClose(const QString& id);
    void requestMove(const QString& id, qsizetype from, qsizetype to);

    // The chip drag: it lifts the chip under the pointer, the others make room, and only the
    // drop asks for a move; a cancel leaves everything where it was.
    void startChipDrag(const QString& id, QPoint pressGlobal);
    void moveChipDrag(QPoint global);
    void dropChipDrag();
    void cancelChipDrag();
    // Follows the pointer: the dragged chip's place and the place it would drop into.
    void followPointer();
    void autoScrollStep();
    // Where a chip stands in the row as shown: during a drag, the dragged chip under the pointer
    // and the others shifted to make room; otherwise its place in the row.
    qint64 shownLeft(qsizetype index) const;
    // The place in the list without the dragged tab for a dragged chip whose left edge the
    // pointer puts at `left`.
    qsizetype dropIndexFor(qint64 left) const;
    // The active tab as last asked for: a selection made since the last rebuild counts.
    const QString& currentActiveId() const;
    qsizetype indexOf(const QString& id) const;

    TabList tabs_;
    QString activeTabId_;
    // The tab last selected through the strip since the state it shows; empty when none.
    QString selectedSinceSync_;
    TabRowMetrics row_;

    QWidget* viewport_;
    QScrollBar* scrollBar_;
    QToolButton* findButton_;
    std::vector<TabChip*> visibleChips_;
    std::vector<TabChip*> idleChips_;

    TabFlows* flows_;
    TabTapGesture* taps_;
    TabDragGesture* chipDrag_;
    QTimer* dragScroll_;
    std::optional<ChipDrag> drag_;
    // How far a flick has pulled the row past an end (negative before the start); it springs
    // back to 0. The chips stand that far off their places, inside the viewport.
    int overshoot_ = 0;
    // The tab the strip asked to move, said with its new place once the strip shows it there.
    QString movedId_;
    qsizetype movedTo_ = -1;
    // The tab the keyboard is on. The strip itself holds the focus, as an item view does, since
    // a chip is reused for whichever tab comes into view; it follows the active tab whenever
    // that changes, and it is never a tab that has gone.
    QString focusedId_;
};
