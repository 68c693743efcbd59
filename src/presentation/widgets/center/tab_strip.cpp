#include "presentation/widgets/center/tab_strip.h"

#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <utility>

#include "presentation/theme/theme.h"
#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_flows.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/center/tab_tap_gesture.h"

namespace {

// The chip row sits inside the strip with this inset; the scroll bar lives in the bottom inset.
constexpr int kInsetX = 8;
constexpr int kInsetY = 4;
constexpr int kScrollBarHeight = 3;
// One notch of a mouse wheel scrolls this far.
constexpr int kWheelNotch = 120;
constexpr int kWheelStep = 48;

}  // namespace

TabStrip::TabStrip(TabStripCallbacks callbacks, QWidget* parent)
    : QWidget(parent),
      callbacks_(callbacks),
      tabs_(makeSharedList<TabModel>({})),
      row_(Theme::tabLabel()),
      viewport_(new QWidget(this)),
      scrollBar_(new QScrollBar(Qt::Horizontal, this)),
      flows_(new TabFlows(this, std::move(callbacks))),
      taps_(new TabTapGesture([this](const TabModelPtr& tab) { select(tab); },
                              [this](const TabModelPtr& tab) { flows_->showRenameDialog(tab); },
                              this)) {
    setObjectName(QStringLiteral("tabStrip"));
    setAccessibleName(QStringLiteral("タブ"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport_->setObjectName(QStringLiteral("tabStripViewport"));
    scrollBar_->setObjectName(QStringLiteral("tabStripScrollBar"));
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    // Qt's own scroll bar menu runs a nested event loop and speaks English; the strip has none.
    scrollBar_->setContextMenuPolicy(Qt::NoContextMenu);
    scrollBar_->setFixedHeight(kScrollBarHeight);
    scrollBar_->hide();
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this]() { layoutChips(); });
}

TabStrip::~TabStrip() = default;

// ---- Showing the tabs -------------------------------------------------------------------

void TabStrip::setTabs(TabList tabs, const QString& activeTabId) {
    if (!tabs) {
        tabs = makeSharedList<TabModel>({});
    }
    const bool listChanged = tabs != tabs_;
    const bool activeChanged = activeTabId != activeTabId_;
    if (!listChanged && !activeChanged) {
        return;
    }
    TabList previous = std::exchange(tabs_, std::move(tabs));
    activeTabId_ = activeTabId;
    if (listChanged) {
        row_.remeasure(previous, tabs_);
    }
    {
        const QSignalBlocker blocker(scrollBar_);
        updateScrollRange();
        if (activeChanged) {
            scrollToIndex(indexOfActive());
        }
    }
    layoutChips();
}

// The active tab is nearly always in view or just added at the end, so look there before
// walking the whole list.
qsizetype TabStrip::indexOfActive() const {
    const auto& tabs = *tabs_;
    const auto count = static_cast<qsizetype>(tabs.size());
    if (count == 0) {
        return -1;
    }
    if (tabs.back()->id == activeTabId_) {
        return count - 1;
    }
    for (const TabChip* chip : visibleChips_) {
        const TabModelPtr& tab = chip->tab();
        if (tab && tab->id == activeTabId_) {
            const qsizetype at = row_.indexAt(chip->x() + scrollBar_->value());
            if (at < count && tabs[static_cast<size_t>(at)] == tab) {
                return at;
            }
        }
    }
    const auto found = std::find_if(tabs.begin(), tabs.end(), [this](const TabModelPtr& tab) {
        return tab->id == activeTabId_;
    });
    return found == tabs.end() ? -1 : static_cast<qsizetype>(found - tabs.begin());
}

void TabStrip::updateScrollRange() {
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
    TabChip::Hooks hooks{
        .pressed = [this](const TabModelPtr& tab) { taps_->press(tab); },
        .released = [this](const TabModelPtr& tab, bool inside) { taps_->release(tab, inside); },
        .doubleClicked = [this](const TabModelPtr& tab) { taps_->doubleClick(tab); },
        .contextMenu = [this](const TabModelPtr& tab,
                              QPoint globalPos) { flows_->showContextMenu(tab, tabs_, globalPos); },
        .closeClicked =
            [this](const TabModelPtr& tab) {
                taps_->dropWaitingTap();
                flows_->confirmClose(tab->id, tabs_);
            },
        .activated = [this](const TabModelPtr& tab) { select(tab); },
        .focusIn = nullptr,
        .focusOut = nullptr,
    };
    return new TabChip(std::move(hooks), viewport_);
}

// Places chips for the tabs in view only. A tab that already had a chip keeps it (so its
// focus and a press in progress survive); chips of tabs that left the view are reused.
void TabStrip::layoutChips() {
    const auto& tabs = *tabs_;
    const auto count = static_cast<qsizetype>(tabs.size());
    const qint64 scroll = scrollBar_->value();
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

    std::vector<std::pair<qsizetype, TabChip*>> placed;
    std::vector<qsizetype> missing;
    for (qsizetype i = count == 0 ? 0 : row_.indexAt(scroll);
         i < count && row_.chipLeft(i) < scroll + view; ++i) {
        TabChip* kept = previous.take(tabs[static_cast<size_t>(i)]->id);
        if (kept) {
            placed.emplace_back(i, kept);
        } else {
            missing.push_back(i);
        }
    }
    for (TabChip* chip : std::as_const(previous)) {
        spare.push_back(chip);
    }
    for (const qsizetype i : missing) {
        placed.emplace_back(i, takeChip(spare));
    }
    std::sort(placed.begin(), placed.end());

    const bool canClose = count > 1;
    visibleChips_.clear();
    for (const auto& [i, chip] : placed) {
        const TabModelPtr& tab = tabs[static_cast<size_t>(i)];
        chip->setGeometry(static_cast<int>(row_.chipLeft(i) - scroll), 0, row_.chipWidth(i),
                          viewport_->height());
        chip->present(tab, tab->id == activeTabId_, canClose, row_.labelWidth(i));
        chip->show();
        visibleChips_.push_back(chip);
    }
    for (TabChip* chip : spare) {
        chip->hide();
        idleChips_.push_back(chip);
    }
}

void TabStrip::resizeEvent(QResizeEvent*) {
    viewport_->setGeometry(kInsetX, kInsetY, std::max(0, width() - 2 * kInsetX),
                           std::max(0, height() - 2 * kInsetY));
    scrollBar_->setGeometry(kInsetX, height() - kScrollBarHeight, viewport_->width(),
                            kScrollBarHeight);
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
}

// ---- Commands -----------------------------------------------------------------------------

void TabStrip::select(const TabModelPtr& tab) {
    callIfSet(callbacks_.onSelect, tab->id);
}

void TabStrip::activateNext() {
    const auto count = static_cast<qsizetype>(tabs_->size());
    if (count == 0) {
        return;
    }
    const qsizetype at = indexOfActive();
    const qsizetype next = at < 0 ? 0 : (at + 1) % count;
    select((*tabs_)[static_cast<size_t>(next)]);
}

void TabStrip::activatePrevious() {
    const auto count = static_cast<qsizetype>(tabs_->size());
    if (count == 0) {
        return;
    }
    const qsizetype at = indexOfActive();
    const qsizetype previous = at < 0 ? count - 1 : (at + count - 1) % count;
    select((*tabs_)[static_cast<size_t>(previous)]);
}

void TabStrip::closeActiveTab() {
    if (indexOfActive() >= 0) {
        flows_->confirmClose(activeTabId_, tabs_);
    }
}

void TabStrip::renameActiveTab() {
    const qsizetype at = indexOfActive();
    if (at >= 0) {
        flows_->showRenameDialog((*tabs_)[static_cast<size_t>(at)]);
    }
}

// ---- Read-only access -----------------------------------------------------------------------

QList<QWidget*> TabStripChips::visibleChips() const {
    return QList<QWidget*>(strip_.visibleChips_.begin(), strip_.visibleChips_.end());
}

QScrollBar* TabStripChips::scrollBar() const {
    return strip_.scrollBar_;
}

qint64 TabStripChips::contentWidth() const {
    return strip_.row_.contentWidth();
}
