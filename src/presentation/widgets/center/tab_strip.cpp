#include "presentation/widgets/center/tab_strip.h"

#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QScroller>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <utility>

#include "presentation/kit/drag_end_guard.h"
#include "presentation/kit/focus_ring.h"
#include "presentation/kit/touch_flick.h"
#include "presentation/kit/widget_keys.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_chip_measures.h"
#include "presentation/widgets/center/tab_drag_gesture.h"
#include "presentation/widgets/center/tab_flows.h"
#include "presentation/widgets/center/tab_strip_accessibility.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/center/tab_strip_texts.h"
#include "presentation/widgets/center/tab_tap_gesture.h"

namespace {

// The chip row sits inside the strip with this inset; the scroll bar lives in the bottom inset.
constexpr int kInsetX = 8;
constexpr int kInsetY = 4;
constexpr int kScrollBarHeight = 3;
// One notch of a mouse wheel scrolls this far.
constexpr int kWheelNotch = 120;
constexpr int kWheelStep = 48;
// A dragged chip scrolls the row while the pointer is this close to an end of it (or past it),
// by a step that grows with how deep the pointer is in that zone, once per tick.
constexpr int kDragScrollZone = 32;
constexpr int kDragScrollMaxStep = 24;
constexpr int kDragScrollTickMs = 16;
// The find button at the row's end.
constexpr int kFindButtonSize = 32;
constexpr int kFindIconSize = 20;
constexpr int kFindButtonGap = 4;

}  // namespace

TabStrip::TabStrip(QWidget* parent)
    : QWidget(parent),
      tabs_(emptySharedList<TabModel>()),
      row_(Theme::tabLabel()),
      viewport_(new QWidget(this)),
      scrollBar_(new QScrollBar(Qt::Horizontal, this)),
      findButton_(new QToolButton(this)),
      flows_(new TabFlows(this)),
      taps_(new TabTapGesture(this)),
      chipDrag_(new TabDragGesture(this)),
      dragScroll_(new QTimer(this)) {
    setObjectName(QStringLiteral("tabStrip"));
    setAccessibleName(TabStripTexts::strip());
    // One Tab stop for the whole row: the arrow keys move along it from there.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport_->setObjectName(QStringLiteral("tabStripViewport"));
    scrollBar_->setObjectName(QStringLiteral("tabStripScrollBar"));
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    // Qt's own scroll bar menu runs a nested event loop and speaks English; the strip has none.
    scrollBar_->setContextMenuPolicy(Qt::NoContextMenu);
    scrollBar_->setFixedHeight(kScrollBarHeight);
    scrollBar_->hide();
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this]() {
        // A dragged chip stays under the pointer as the row scrolls below it.
        if (drag_) {
            followPointer();
        }
        layoutChips();
    });
    // A tap waits out the double-click interval, and the tabs may change meanwhile (an undo, a
    // redo, a close by key): a tap whose tab has gone selects nothing, since selecting an id no
    // tab bears would leave the window with no active tab.
    connect(taps_, &TabTapGesture::tapped, this, [this](const TabModelPtr& tab) {
        if (indexOf(tab->id) >= 0) {
            select(tab->id);
        }
    });
    findButton_->setObjectName(QStringLiteral("tabStripFindButton"));
    findButton_->setProperty("iconButton", true);
    findButton_->setIcon(Theme::icon(QStringLiteral("search")));
    findButton_->setIconSize(QSize(kFindIconSize, kFindIconSize));
    findButton_->setToolTip(TabStripTexts::findTab());
    findButton_->setAccessibleName(TabStripTexts::findTab());
    // The keyboard has the window's key for the list; the strip keeps its one Tab stop.
    findButton_->setFocusPolicy(Qt::NoFocus);
    findButton_->setCursor(Qt::PointingHandCursor);
    findButton_->hide();
    connect(findButton_, &QToolButton::clicked, this, &TabStrip::findRequested);
    connect(taps_, &TabTapGesture::doubleTapped, flows_, &TabFlows::showRenameDialog);
    connect(flows_, &TabFlows::closeRequested, this, &TabStrip::closeRequested);
    connect(flows_, &TabFlows::renameRequested, this, &TabStrip::renameRequested);
    connect(flows_, &TabFlows::duplicateRequested, this, &TabStrip::duplicateRequested);
    connect(flows_, &TabFlows::saveWorkspaceRequested, this, &TabStrip::saveWorkspaceRequested);
    connect(chipDrag_, &TabDragGesture::started, this, &TabStrip::startChipDrag);
    connect(chipDrag_, &TabDragGesture::moved, this, &TabStrip::moveChipDrag);
    connect(chipDrag_, &TabDragGesture::dropped, this, &TabStrip::dropChipDrag);
    connect(chipDrag_, &TabDragGesture::cancelled, this, &TabStrip::cancelChipDrag);
    dragScroll_->setInterval(kDragScrollTickMs);
    connect(dragScroll_, &QTimer::timeout, this, &TabStrip::autoScrollStep);
    // A press whose release never comes (a dialog took it, the window went away) is forgotten,
    // and a chip being dragged goes back to its place; a tap already made still takes effect.
    new DragEndGuard(this, [this]() {
        taps_->endPress();
        chipDrag_->cancel();
    });
    addKeyActions();
    TouchFlick::enable(*this);
}

TabStrip::~TabStrip() = default;

// ---- Showing the tabs -------------------------------------------------------------------

void TabStrip::setTabs(TabList tabs, const QString& activeTabId) {
    if (!tabs) {
        tabs = emptySharedList<TabModel>();
    }
    const bool listChanged = tabs != tabs_;
    const bool activeChanged = activeTabId != activeTabId_;
    if (!listChanged && !activeChanged) {
        return;
    }
    TabList previous = std::exchange(tabs_, std::move(tabs));
    const QString previousActive = std::exchange(activeTabId_, activeTabId);
    selectedSinceSync_.clear();
    TabRowMetrics::Change change;
    if (listChanged) {
        change = row_.remeasure(previous, tabs_);
        if (const TabModelPtr& waiting = taps_->waitingTab(); waiting && indexOf(waiting->id) < 0) {
            taps_->dropWaitingTap();
        }
    }
    {
        const QSignalBlocker blocker(scrollBar_);
        updateScrollRange();
        if (activeChanged) {
            scrollToIndex(indexOfActive());
        }
    }
    if (drag_ && listChanged) {
        // The dragged tab may stand elsewhere now, or be gone.
        drag_->from = indexOf(drag_->id);
        if (drag_->from < 0) {
            drag_.reset();
            chipDrag_->cancel();
        } else {
            followPointer();
        }
    }
    // The keyboard follows the active tab when that changes (the next tab by keys, a close),
    // and never stays on a tab that went.
    const QString focusedBefore = focusedId_;
    if (activeChanged || indexOf(focusedId_) < 0) {
        focusedId_ = activeTabId_;
    }
    layoutChips();
    if (listChanged) {
        TabStripAccessibility::tabsChanged(*this, *previous, change);
    }
    if (activeChanged) {
        TabStripAccessibility::activeChanged(*this, previousActive);
    }
    if (focusedId_ != focusedBefore) {
        TabStripAccessibility::focusMoved(*this);
    }
    // Said once the list shows the move asked for; a move the command refused says nothing.
    if (listChanged && !movedId_.isEmpty()) {
        const QString moved = std::exchange(movedId_, QString());
        if (indexOf(moved) == movedTo_) {
            TabStripAccessibility::tabMoved(*this, moved);
        }
    }
}

qsizetype TabStrip::indexOfActive() const {
    return indexOf(activeTabId_);
}

// The tab asked for is nearly always in view or just added at the end, so look there before
// walking the whole list.
qsizetype TabStrip::indexOf(const QString& id) const {
    const auto& tabs = *tabs_;
    const auto count = static_cast<qsizetype>(tabs.size());
    if (count == 0) {
        return -1;
    }
    if (tabs.back()->id == id) {
        return count - 1;
    }
    for (const TabChip* chip : visibleChips_) {
        const TabModelPtr& tab = chip->tab();
        if (tab && tab->id == id) {
            const qsizetype at = row_.indexAt(chip->x() + scrollBar_->value());
            if (at < count && tabs[static_cast<size_t>(at)] == tab) {
                return at;
            }
        }
    }
    const auto found = std::find_if(tabs.begin(), tabs.end(),
                                    [&id](const TabModelPtr& tab) { return tab->id == id; });
    return found == tabs.end() ? -1 : static_cast<qsizetype>(found - tabs.begin());
}

void TabStrip::placeRow() {
    const int full = std::max(0, width() - 2 * kInsetX);
    const bool overflows = row_.contentWidth() > full;
    const int view = overflows ? std::max(0, full - kFindButtonSize - kFindButtonGap) : full;
    viewport_->setGeometry(kInsetX, kInsetY, view, std::max(0, height() - 2 * kInsetY));
    scrollBar_->setGeometry(kInsetX, height() - kScrollBarHeight, view, kScrollBarHeight);
    findButton_->setGeometry(width() - kInsetX - kFindButtonSize, (height() - kFindButtonSize) / 2,
                             kFindButtonSize, kFindButtonSize);
    findButton_->setVisible(overflows);
}

bool TabStrip::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ScrollPrepare:
            return prepareFlick(static_cast<QScrollPrepareEvent*>(event));
        case QEvent::Scroll:
            followFlick(static_cast<QScrollEvent*>(event));
            return true;
        default:
            return QWidget::event(event);
    }
}

// The row scrolls along its one axis; a chip being dragged keeps the row where it is.
bool TabStrip::prepareFlick(QScrollPrepareEvent* event) const {
    if (drag_) {
        event->ignore();
        return false;
    }
    event->setViewportSize(QSizeF(viewport_->size()));
    event->setContentPosRange(QRectF(0, 0, scrollBar_->maximum(), 0));
    event->setContentPos(QPointF(scrollBar_->value(), 0));
    event->accept();
    return true;
}

void TabStrip::followFlick(const QScrollEvent* event) {
    scrollBar_->setValue(qRound(event->contentPos().x()));
    const int overshoot = event->scrollState() == QScrollEvent::ScrollFinished
                              ? 0
                              : qRound(event->overshootDistance().x());
    if (overshoot != overshoot_) {
        overshoot_ = overshoot;
        layoutChips();
    }
}

void TabStrip::updateScrollRange() {
    placeRow();
    const int view = viewport_->width();
    const qint64 overflow = std::max<qint64>(0, row_.contentWidth() - view);
    scrollBar_->setRange(0, static_cast<int>(std::min<qint64>(overflow, INT_MAX)));
    scrollBar_->setPageStep(std::max(1, view));
    scrollBar_->setSingleStep(kWheelStep);
    scrollBar_->setVisible(overflow > 0);
}

void TabStrip::scrollToIndex(qsizetype index) {
    if (index < 0) {
        return;
    }
    const qint64 left = row_.chipLeft(index);
    const qint64 right = left + row_.chipWidth(index);
    const qint64 value = scrollBar_->value();
    if (left < value) {
        scrollBar_->setValue(static_cast<int>(left));
    } else if (right > value + viewport_->width()) {
        scrollBar_->setValue(static_cast<int>(right - viewport_->width()));
    }
}

TabChip* TabStrip::takeChip(std::vector<TabChip*>& spare) {
    if (!spare.empty()) {
        TabChip* chip = spare.back();
        spare.pop_back();
        return chip;
    }
    auto* chip = new TabChip(viewport_);
    // A new press ends a drag whose release never came before the tap sees the press. A row
    // still gliding from a flick stops under the press, so the chip pressed keeps its tab.
    connect(chip, &TabChip::pressed, this, [this](const TabModelPtr& tab, QPoint global) {
        QScroller::scroller(this)->stop();
        chipDrag_->press(tab->id, global);
        taps_->press(tab);
    });
    connect(chip, &TabChip::released, taps_, &TabTapGesture::release);
    connect(chip, &TabChip::released, this,
            [this](const TabModelPtr& tab) { chipDrag_->release(tab->id); });
    connect(chip, &TabChip::dragged, this,
            [this](const TabModelPtr& tab, QPoint global) { chipDrag_->move(tab->id, global); });
    connect(chip, &TabChip::middleClicked, this, [this](const TabModelPtr& tab) {
        if (!drag_) {
            requestClose(tab->id);
        }
    });
    connect(chip, &TabChip::doubleClicked, taps_, &TabTapGesture::doubleClick);
    connect(chip, &TabChip::contextMenuRequested, this,
            [this](const TabModelPtr& tab, QPoint globalPos) {
                chipDrag_->cancel();
                fireWaitingTap();
                flows_->showContextMenu(tab, tabs_, globalPos);
            });
    connect(chip, &TabChip::closeClicked, this,
            [this](const TabModelPtr& tab) { requestClose(tab->id); });
    return chip;
}

// Places chips for the tabs in view only. A tab that already had a chip keeps it (so a press in
// progress survives); chips of tabs that left the view are reused.
void TabStrip::layoutChips() {
    placeChips();
    for (TabChip* chip : idleChips_) {
        if (!chip->isHidden()) {
            chip->hide();
        }
    }
    if (hasFocus()) {
        update();  // the focus ring follows its chip
    }
}

void TabStrip::placeChips() {
    const auto& tabs = *tabs_;
    const auto count = static_cast<qsizetype>(tabs.size());
    // A flick pulling the row past an end shows the chips that far off their places.
    const qint64 scroll = scrollBar_->value() + overshoot_;
    const int view = viewport_->width();

    QHash<QString, TabChip*> previous;
    std::vector<TabChip*> spare = std::move(idleChips_);
    idleChips_.clear();
    for (TabChip* chip : visibleChips_) {
        const TabModelPtr& tab = chip->tab();
        if (tab && !previous.contains(tab->id)) {
            previous.insert(tab->id, chip);
        } else {
            spare.push_back(chip);
        }
    }

    // During a drag a chip stands at most one dragged chip's width (and gap) from its place in
    // the row, and the dragged chip stands under the pointer.
    const qint64 reach = drag_ ? row_.chipWidth(drag_->from) + TabChipMeasures::kGap : 0;
    const auto inView = [&](qsizetype i) {
        const qint64 left = shownLeft(i);
        return left < scroll + view && left + row_.chipWidth(i) > scroll;
    };
    std::vector<std::pair<qsizetype, TabChip*>> placed;
    std::vector<qsizetype> missing;
    const auto show = [&](qsizetype i) {
        TabChip* kept = previous.take(tabs[static_cast<size_t>(i)]->id);
        if (kept) {
            placed.emplace_back(i, kept);
        } else {
            missing.push_back(i);
        }
    };
    for (qsizetype i = count == 0 ? 0 : row_.indexAt(std::max<qint64>(0, scroll - reach));
         i < count && row_.chipLeft(i) < scroll + view + reach; ++i) {
        if ((!drag_ || i != drag_->from) && (reach == 0 || inView(i))) {
            show(i);
        }
    }
    // The dragged chip keeps its widget wherever it stands: the pointer's grab is on it.
    if (drag_) {
        show(drag_->from);
    }
    for (TabChip* chip : std::as_const(previous)) {
        spare.push_back(chip);
    }
    for (const qsizetype i : missing) {
        placed.emplace_back(i, takeChip(spare));
    }
    std::sort(placed.begin(), placed.end());

    const bool canClose = row_.canClose();
    visibleChips_.clear();
    for (const auto& [i, chip] : placed) {
        const TabModelPtr& tab = tabs[static_cast<size_t>(i)];
        chip->setGeometry(static_cast<int>(shownLeft(i) - scroll), 0, row_.chipWidth(i),
                          viewport_->height());
        chip->present(tab, i, tab->id == activeTabId_, canClose, row_.labelWidth(i));
        chip->show();
        visibleChips_.push_back(chip);
    }
    if (drag_) {
        // Above the chips it passes over.
        if (TabChip* dragged = chipFor(drag_->id)) {
            dragged->raise();
        }
    }
    // Hidden by the caller.
    idleChips_ = std::move(spare);
}

qint64 TabStrip::shownLeft(qsizetype index) const {
    if (!drag_) {
        return row_.chipLeft(index);
    }
    if (index == drag_->from) {
        return drag_->left;
    }
    // Its place in the row without the dragged chip, and one chip further when the dragged
    // chip would drop before it.
    const qint64 room = row_.chipWidth(drag_->from) + TabChipMeasures::kGap;
    const bool after = index > drag_->from;
    const qsizetype place = after ? index - 1 : index;
    return row_.chipLeft(index) - (after ? room : 0) + (place >= drag_->to ? room : 0);
}

// The dragged chip takes the place of every chip whose middle it has passed, each as the row
// places it with the dragged chip in it: a neighbour makes room once the dragged chip's middle is
// past the neighbour's, and goes back when it returns.
qsizetype TabStrip::dropIndexFor(qint64 left) const {
    const qsizetype from = drag_->from;
    const qint64 middle = left + row_.chipWidth(from) / 2;
    // The middle of the chip at `place` of the list without the dragged tab.
    const auto middleOf = [this, from](qsizetype place) {
        const qsizetype index = place < from ? place : place + 1;
        return row_.chipLeft(index) + row_.chipWidth(index) / 2;
    };
    qsizetype low = 0;
    qsizetype high = row_.count() - 1;
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (middleOf(mid) < middle) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

TabChip* TabStrip::focusedChip() const {
    return hasFocus() ? chipFor(focusedId_) : nullptr;
}

TabChip* TabStrip::chipFor(const QString& id) const {
    for (TabChip* chip : visibleChips_) {
        if (chip->tab() && chip->tab()->id == id) {
            return chip;
        }
    }
    return nullptr;
}

void TabStrip::focusTab(qsizetype index) {
    if (index < 0 || index >= static_cast<qsizetype>(tabs_->size())) {
        return;
    }
    {
        const QSignalBlocker blocker(scrollBar_);
        scrollToIndex(index);
    }
    layoutChips();
    const QString& id = (*tabs_)[static_cast<size_t>(index)]->id;
    FocusRing::keyboardUsed(*this, true);
    if (id != focusedId_) {
        focusedId_ = id;
        TabStripAccessibility::focusMoved(*this);
    }
    update();
}

bool TabStrip::focusTabById(const QString& id) {
    const qsizetype index = indexOf(id);
    if (index < 0) {
        return false;
    }
    if (hasFocus()) {
        focusTab(index);
        return true;
    }
    // The focus comes into the row on this tab, not on the active one: a command put it there.
    focusedId_ = id;
    setFocus(Qt::ShortcutFocusReason);
    return true;
}

void TabStrip::stepFocus(int key) {
    const qsizetype at = indexOf(focusedId_);
    const auto count = static_cast<qsizetype>(tabs_->size());
    if (at < 0) {
        return;
    }
    switch (key) {
        case Qt::Key_Left:
            focusTab(std::max<qsizetype>(0, at - 1));
            return;
        case Qt::Key_Right:
            focusTab(std::min(count - 1, at + 1));
            return;
        case Qt::Key_Home:
            focusTab(0);
            return;
        case Qt::Key_End:
            focusTab(count - 1);
            return;
        default:
            return;
    }
}

// The strip's keys act on the tab the keyboard is on, only while the strip has the focus.
void TabStrip::addKeyActions() {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        WidgetKeys::add(*this, key, [this]() {
            if (indexOf(focusedId_) >= 0) {
                activateTab(focusedId_);
            }
        });
    }
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End}) {
        WidgetKeys::add(*this, key, [this, key]() { stepFocus(key); });
    }
    WidgetKeys::add(*this, Qt::Key_Menu, [this]() { showFocusedTabMenu(); });
}

void TabStrip::showFocusedTabMenu() {
    const qsizetype at = indexOf(focusedId_);
    if (at < 0) {
        return;
    }
    fireWaitingTap();
    const QRect chip = TabStripChips(*this).chipRect(at);
    flows_->showContextMenu((*tabs_)[static_cast<size_t>(at)], tabs_,
                            mapToGlobal(chip.bottomLeft()));
}

void TabStrip::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Tab comes into the row on the active tab; focus handed back by a dialog or a menu, or
    // asked for a tab by a command, keeps its tab.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        focusedId_ = currentActiveId();
    }
    FocusRing::keyboardMoved(*this, event->reason());
    if (indexOf(focusedId_) < 0) {
        focusedId_ = activeTabId_;
    }
    if (const qsizetype at = indexOf(focusedId_); at >= 0) {
        const QSignalBlocker blocker(scrollBar_);
        scrollToIndex(at);
    }
    layoutChips();
    update();
    TabStripAccessibility::focusEntered(*this);
}

void TabStrip::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TabStrip::resizeEvent(QResizeEvent*) {
    {
        const QSignalBlocker blocker(scrollBar_);
        updateScrollRange();
    }
    layoutChips();
}

void TabStrip::wheelEvent(QWheelEvent* event) {
    if (scrollBar_->maximum() == 0) {
        event->ignore();
        return;
    }
    // A plain vertical wheel scrolls the row sideways too.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const auto dominant = [](QPoint p) {
        return std::abs(p.x()) > std::abs(p.y()) ? p.x() : p.y();
    };
    const int delta =
        !pixels.isNull() ? dominant(pixels) : dominant(angle) * kWheelStep / kWheelNotch;
    scrollBar_->setValue(scrollBar_->value() - delta);
    event->accept();
}

void TabStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ColorRole::surface));
    const TabChip* focused = FocusRing::showsOn(*this) ? focusedChip() : nullptr;
    if (!focused) {
        return;
    }
    // The window's focus ring just outside the chip, drawn here because the chip has no room
    // outside itself; the chip's own border keeps meaning "active".
    const int reach = FocusRing::kOutset;
    painter.setClipRect(QRect(viewport_->x() - reach, 0, viewport_->width() + 2 * reach, height()));
    FocusRing::paint(painter, QRectF(focused->geometry().translated(viewport_->pos())),
                     TabChipMeasures::kRadius);
}

// ---- Commands -----------------------------------------------------------------------------

void TabStrip::fireWaitingTap() {
    taps_->fireWaitingTap();
}

void TabStrip::select(const QString& id) {
    selectedSinceSync_ = id;
    emit selectRequested(id);
}

const QString& TabStrip::currentActiveId() const {
    return selectedSinceSync_.isEmpty() ? activeTabId_ : selectedSinceSync_;
}

void TabStrip::activateNext() {
    fireWaitingTap();
    const auto count = static_cast<qsizetype>(tabs_->size());
    if (count == 0) {
        return;
    }
    const qsizetype at = indexOf(currentActiveId());
    const qsizetype next = at < 0 ? 0 : (at + 1) % count;
    select((*tabs_)[static_cast<size_t>(next)]->id);
}

void TabStrip::activatePrevious() {
    fireWaitingTap();
    const auto count = static_cast<qsizetype>(tabs_->size());
    if (count == 0) {
        return;
    }
    const qsizetype at = indexOf(currentActiveId());
    const qsizetype previous = at < 0 ? count - 1 : (at + count - 1) % count;
    select((*tabs_)[static_cast<size_t>(previous)]->id);
}

void TabStrip::closeActiveTab() {
    fireWaitingTap();
    if (indexOf(currentActiveId()) >= 0) {
        flows_->confirmClose(currentActiveId(), tabs_);
    }
}

void TabStrip::renameActiveTab() {
    fireWaitingTap();
    const qsizetype at = indexOf(currentActiveId());
    if (at >= 0) {
        flows_->showRenameDialog((*tabs_)[static_cast<size_t>(at)]);
    }
}

void TabStrip::activateTab(const QString& id) {
    fireWaitingTap();
    select(id);
}

void TabStrip::requestClose(const QString& id) {
    fireWaitingTap();
    flows_->confirmClose(id, tabs_);
}

void TabStrip::activateIndex(qsizetype index) {
    fireWaitingTap();
    if (index < 0 || index >= static_cast<qsizetype>(tabs_->size())) {
        return;
    }
    select((*tabs_)[static_cast<size_t>(index)]->id);
}

void TabStrip::activateLast() {
    activateIndex(static_cast<qsizetype>(tabs_->size()) - 1);
}

void TabStrip::moveActiveTab(int step) {
    fireWaitingTap();
    if (drag_) {
        return;
    }
    const QString id = currentActiveId();
    const qsizetype at = indexOf(id);
    const qsizetype to = at + step;
    if (at < 0 || to < 0 || to >= static_cast<qsizetype>(tabs_->size())) {
        return;
    }
    requestMove(id, at, to);
}

void TabStrip::requestMove(const QString& id, qsizetype from, qsizetype to) {
    if (from == to) {
        return;
    }
    movedId_ = id;
    movedTo_ = to;
    emit moveRequested(id, from, to);
}

// ---- Dragging a chip ------------------------------------------------------------------------

void TabStrip::startChipDrag(const QString& id, QPoint pressGlobal) {
    const qsizetype from = indexOf(id);
    if (from < 0) {
        chipDrag_->cancel();
        return;
    }
    // The press is a drag now, never a tap.
    taps_->endPress();
    const int pressX = viewport_->mapFromGlobal(pressGlobal).x();
    const qint64 left = row_.chipLeft(from);
    drag_ = ChipDrag{id, from, from, left, pressX + scrollBar_->value() - left, pressX};
    dragScroll_->start();
    layoutChips();
}

void TabStrip::moveChipDrag(QPoint global) {
    if (!drag_) {
        return;
    }
    drag_->pointerX = viewport_->mapFromGlobal(global).x();
    followPointer();
    layoutChips();
}

void TabStrip::followPointer() {
    const qint64 width = row_.chipWidth(drag_->from);
    const qint64 wanted = drag_->pointerX + scrollBar_->value() - drag_->grab;
    // The chip stays inside the row; where it drops follows the pointer, so a chip wider than
    // the one at an end still gets past it.
    drag_->left = std::clamp<qint64>(wanted, 0, std::max<qint64>(0, row_.contentWidth() - width));
    drag_->to = dropIndexFor(wanted);
}

void TabStrip::autoScrollStep() {
    if (!drag_) {
        dragScroll_->stop();
        return;
    }
    const int x = drag_->pointerX;
    const int view = viewport_->width();
    int step = 0;
    if (x < kDragScrollZone) {
        step = -std::min(kDragScrollMaxStep, (kDragScrollZone - x) / 2 + 1);
    } else if (x > view - kDragScrollZone) {
        step = std::min(kDragScrollMaxStep, (x - (view - kDragScrollZone)) / 2 + 1);
    }
    if (step != 0) {
        scrollBar_->setValue(scrollBar_->value() + step);
    }
}

void TabStrip::dropChipDrag() {
    if (!drag_) {
        return;
    }
    const ChipDrag drop = *drag_;
    drag_.reset();
    dragScroll_->stop();
    requestMove(drop.id, drop.from, drop.to);
    layoutChips();
}

void TabStrip::cancelChipDrag() {
    if (!drag_) {
        return;
    }
    drag_.reset();
    dragScroll_->stop();
    layoutChips();
}

// ---- Read-only access -----------------------------------------------------------------------

QList<QWidget*> TabStripChips::visibleChips() const {
    return QList<QWidget*>(strip_.visibleChips_.begin(), strip_.visibleChips_.end());
}

QScrollBar* TabStripChips::scrollBar() const {
    return strip_.scrollBar_;
}

QToolButton* TabStripChips::findButton() const {
    return strip_.findButton_;
}

qint64 TabStripChips::contentWidth() const {
    return strip_.row_.contentWidth();
}

const TabList& TabStripChips::tabs() const {
    return strip_.tabs_;
}

qsizetype TabStripChips::indexOf(const QString& id, qsizetype hint) const {
    const auto& tabs = *strip_.tabs_;
    if (hint >= 0 && hint < static_cast<qsizetype>(tabs.size()) &&
        tabs[static_cast<size_t>(hint)]->id == id) {
        return hint;
    }
    return strip_.indexOf(id);
}

bool TabStripChips::isActive(qsizetype index) const {
    return (*strip_.tabs_)[static_cast<size_t>(index)]->id == strip_.activeTabId_;
}

bool TabStripChips::canClose() const {
    return strip_.row_.canClose();
}

QRect TabStripChips::chipRect(qsizetype index) const {
    const qint64 left = strip_.row_.chipLeft(index) - strip_.scrollBar_->value();
    const QRect viewport = strip_.viewport_->geometry();
    const qint64 x = std::clamp<qint64>(left + viewport.x(), INT_MIN / 2, INT_MAX / 2);
    return {static_cast<int>(x), viewport.y(), strip_.row_.chipWidth(index), viewport.height()};
}

QRect TabStripChips::closeRect(qsizetype index) const {
    const QRect chip = chipRect(index);
    return TabChipMeasures::closeRect(strip_.row_.labelWidth(index), chip.height())
        .translated(chip.topLeft());
}

bool TabStripChips::isInView(qsizetype index) const {
    const QRect chip = chipRect(index);
    const QRect viewport = strip_.viewport_->geometry();
    return strip_.isVisible() && chip.right() >= viewport.left() && chip.left() <= viewport.right();
}

TabChip* TabStripChips::chipFor(const QString& id) const {
    return strip_.chipFor(id);
}

QString TabStripChips::focusedTabId() const {
    return strip_.hasFocus() ? strip_.focusedId_ : QString();
}

TabChip* TabStripChips::focusedChip() const {
    return strip_.focusedChip();
}

bool TabStripChips::showsActive(const TabChip& chip) {
    return chip.active_;
}

bool TabStripChips::showsFocusRing() const {
    return FocusRing::showsOn(strip_) && strip_.focusedChip();
}

void TabStripPresses::activate(const QString& id) const {
    strip_.activateTab(id);
}

void TabStripPresses::requestClose(const QString& id) const {
    strip_.requestClose(id);
}
