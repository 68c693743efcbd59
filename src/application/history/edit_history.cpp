#include "application/history/edit_history.h"

#include <algorithm>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "application/history/edit_history_p.h"

namespace {

template <typename T>
using Records = std::vector<std::shared_ptr<const T>>;

template <typename T>
bool holdsId(const Records<T>& records, const QString& id) {
    return std::any_of(records.begin(), records.end(),
                       [&id](const auto& record) { return record->id == id; });
}

template <typename T>
std::vector<QString> sortedIds(const Records<T>& records) {
    std::vector<QString> ids;
    ids.reserve(records.size());
    for (const auto& record : records) {
        ids.push_back(record->id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The shape of one run: `before` replaced by `after`.
enum class Shape { added, removed, changed, reordered, other };

template <typename T>
Shape shapeOf(const Records<T>& before, const Records<T>& after) {
    if (before.empty() && after.size() == 1) {
        return Shape::added;
    }
    if (before.size() == 1 && after.empty()) {
        return Shape::removed;
    }
    if (before.size() != after.size()) {
        return Shape::other;
    }
    const bool sameIds = std::equal(before.begin(), before.end(), after.begin(),
                                    [](const auto& a, const auto& b) { return a->id == b->id; });
    if (sameIds) {
        return Shape::changed;
    }
    return sortedIds(before) == sortedIds(after) ? Shape::reordered : Shape::other;
}

EditStepKind tabKind(Shape shape) {
    switch (shape) {
        case Shape::added:
            return EditStepKind::addTab;
        case Shape::removed:
            return EditStepKind::closeTab;
        case Shape::changed:
            return EditStepKind::renameTab;
        case Shape::reordered:
            return EditStepKind::moveTab;
        default:
            return EditStepKind::other;
    }
}

EditStepKind panelKind(Shape shape) {
    switch (shape) {
        case Shape::added:
            return EditStepKind::addPanel;
        case Shape::removed:
            return EditStepKind::removePanel;
        case Shape::changed:
            return EditStepKind::renamePanel;
        case Shape::reordered:
            return EditStepKind::movePanel;
        default:
            return EditStepKind::other;
    }
}

EditStepKind itemKind(Shape shape, const Records<DockedItem>& before,
                      const Records<DockedItem>& after) {
    switch (shape) {
        case Shape::added:
            return EditStepKind::addItem;
        case Shape::removed:
            return EditStepKind::removeItem;
        case Shape::changed: {
            const bool moved = !std::equal(
                before.begin(), before.end(), after.begin(),
                [](const auto& a, const auto& b) { return a->x == b->x && a->y == b->y; });
            return moved ? EditStepKind::moveItem : EditStepKind::resizeItem;
        }
        default:
            return EditStepKind::other;
    }
}

// The kind of a step just made, from the first list it changed; a step that changed several
// lists (commands run during one drag) is `other`.
template <typename Lists>
EditStepKind kindOf(const EditStep& step, const Lists& after) {
    const int lists = (step.tabs ? 1 : 0) + (step.leftPanels ? 1 : 0) + (step.rightPanels ? 1 : 0) +
                      (step.items ? 1 : 0);
    if (lists != 1) {
        return EditStepKind::other;
    }
    if (step.tabs) {
        return tabKind(shapeOf(step.tabs->held(), step.tabs->run(after.tabs)));
    }
    if (step.leftPanels) {
        return panelKind(shapeOf(step.leftPanels->held(), step.leftPanels->run(after.leftPanels)));
    }
    if (step.rightPanels) {
        return panelKind(
            shapeOf(step.rightPanels->held(), step.rightPanels->run(after.rightPanels)));
    }
    const auto before = step.items->held();
    const auto run = step.items->run(after.items);
    return itemKind(shapeOf(before, run), before, run);
}

// The delta from `before` to `after`, unless the two lists read the same.
template <typename T>
std::optional<ListDelta<T>> changeBetween(const SharedList<T>& before, const SharedList<T>& after) {
    auto delta = ListDelta<T>::between(before, after);
    if (delta && delta->readsTheSameAs(after)) {
        return std::nullopt;
    }
    return delta;
}

// One list's delta applied: the records it took out and those it put in, from `at` on.
template <typename T>
struct Swap {
    Records<T> takenOut;
    Records<T> putIn;
    std::size_t at = 0;
};

template <typename T>
std::optional<Swap<T>> swapInto(std::optional<ListDelta<T>>& delta, SharedList<T>& list) {
    if (!delta) {
        return std::nullopt;
    }
    Swap<T> swap{delta->run(list), {}, delta->at()};
    list = delta->swapInto(list);
    swap.putIn = delta->run(list);
    return swap;
}

// Where the focus can show an applied run: a tab or a panel moved back or forth is the one
// record at one end of the run before and at the other end after; otherwise the first record
// put in.
template <typename T>
std::optional<QString> shownIdOf(const Swap<T>& swap, EditStepKind kind) {
    if (swap.putIn.empty()) {
        return std::nullopt;
    }
    const bool move = kind == EditStepKind::moveTab || kind == EditStepKind::movePanel;
    if (move && !swap.takenOut.empty() && swap.putIn.front()->id != swap.takenOut.back()->id) {
        return swap.putIn.back()->id;
    }
    return swap.putIn.front()->id;
}

// The ids put in that the run did not hold before: records brought back.
template <typename T>
std::vector<QString> broughtBack(const Swap<T>& swap) {
    std::vector<QString> ids;
    for (const auto& record : swap.putIn) {
        if (!holdsId(swap.takenOut, record->id)) {
            ids.push_back(record->id);
        }
    }
    return ids;
}

template <typename T>
bool takenAway(const Swap<T>& swap, const QString& id) {
    return holdsId(swap.takenOut, id) && !holdsId(swap.putIn, id);
}

// A card that an undone removal brings back is where the user was when it went, so it is the
// active one again, and a redone removal hands the mark on as the removal did, to the card
// nearest the one that went. After any other step the active item stays, unless the step takes
// it off the grid.
std::optional<QString> activeItemAfter(const Swap<DockedItem>& items, EditStepKind kind,
                                       std::optional<QString> active, const DockedItemList& next) {
    const bool removal = kind == EditStepKind::removeItem;
    if (const auto ids = broughtBack(items); removal && !ids.empty()) {
        return ids.front();
    }
    if (!active || !takenAway(items, *active)) {
        return active;
    }
    const auto gone = std::find_if(items.takenOut.begin(), items.takenOut.end(),
                                   [&active](const auto& item) { return item->id == *active; });
    const DockedItemPtr nearest =
        removal ? WorkspaceController::nearestTo(**gone, *next) : DockedItemPtr();
    return nearest ? std::optional(nearest->id) : std::nullopt;
}

}  // namespace

EditHistory::EditHistory(LayoutController& layout, WorkspaceController& workspace)
    : layout_(layout), workspace_(workspace), known_(current()) {
    connect(&layout, &StateNotifier::changed, this, &EditHistory::observe);
    connect(&workspace, &StateNotifier::changed, this, &EditHistory::observe);
}

EditHistory::~EditHistory() = default;

EditHistory::Lists EditHistory::current() const {
    const LayoutState& layout = *layout_.state();
    return {layout.tabs, layout.leftSidebarItems, layout.rightSidebarItems,
            workspace_.state()->items};
}

void EditHistory::observe() {
    // Inside a gesture the lists are compared once, at its end, with where it began.
    if (applying_ || gestureDepth_ > 0) {
        return;
    }
    record();
}

void EditHistory::record() {
    const Lists now = current();
    EditStep step;
    step.tabs = changeBetween(known_.tabs, now.tabs);
    step.leftPanels = changeBetween(known_.leftPanels, now.leftPanels);
    step.rightPanels = changeBetween(known_.rightPanels, now.rightPanels);
    step.items = changeBetween(known_.items, now.items);
    known_ = now;
    if (step.isEmpty()) {
        return;
    }
    step.kind = kindOf(step, known_);
    commit(std::move(step));
}

// A new step: the redo steps go, and past the bound the oldest step goes.
void EditHistory::commit(EditStep step) {
    redo_.clear();
    if (step.tabs) {
        noteTabs(step.kind, step.tabs->run(known_.tabs), step.tabs->held(), step.tabs->at());
    }
    undo_.push_back(std::move(step));
    while (undo_.size() > kMaxSteps) {
        undo_.pop_front();
    }
    emit changed();
}

std::optional<EditOutcome> EditHistory::undo() {
    return travel(undo_, redo_);
}

std::optional<EditOutcome> EditHistory::redo() {
    return travel(redo_, undo_);
}

std::optional<EditOutcome> EditHistory::travel(std::deque<EditStep>& from,
                                               std::deque<EditStep>& to) {
    if (gestureDepth_ > 0) {
        return std::nullopt;
    }
    // Every install reaches the history at once, so this finds nothing new; it only makes sure
    // the deltas meet the lists they were made against.
    record();
    if (from.empty()) {
        return std::nullopt;
    }
    EditStep step = std::move(from.back());
    from.pop_back();
    if (!fits(step)) {
        // Lists that the deltas do not fit were changed behind the history's back; its steps
        // can no longer be trusted.
        undo_.clear();
        redo_.clear();
        emit changed();
        return std::nullopt;
    }
    const EditOutcome outcome = apply(step);
    to.push_back(std::move(step));
    emit changed();
    return outcome;
}

bool EditHistory::fits(const EditStep& step) const {
    return (!step.tabs || step.tabs->fits(known_.tabs)) &&
           (!step.leftPanels || step.leftPanels->fits(known_.leftPanels)) &&
           (!step.rightPanels || step.rightPanels->fits(known_.rightPanels)) &&
           (!step.items || step.items->fits(known_.items));
}

EditOutcome EditHistory::apply(EditStep& step) {
    Lists next = known_;
    const auto tabs = swapInto(step.tabs, next.tabs);
    const auto left = swapInto(step.leftPanels, next.leftPanels);
    const auto right = swapInto(step.rightPanels, next.rightPanels);
    const auto items = swapInto(step.items, next.items);

    EditOutcome outcome{step.kind, EditList::tabs, std::nullopt};
    std::optional<QString> broughtBackTab;
    if (tabs) {
        outcome.shownId = shownIdOf(*tabs, step.kind);
        if (const auto ids = broughtBack(*tabs); !ids.empty()) {
            broughtBackTab = ids.back();
            outcome.shownId = broughtBackTab;
        }
    } else if (left) {
        outcome = {step.kind, EditList::leftPanels, shownIdOf(*left, step.kind)};
    } else if (right) {
        outcome = {step.kind, EditList::rightPanels, shownIdOf(*right, step.kind)};
    } else if (items) {
        outcome = {step.kind, EditList::items, shownIdOf(*items, step.kind)};
    }

    applying_ = true;
    if (tabs || left || right) {
        // A tab brought back becomes active as a new tab does; one taken away while active
        // hands over to the last tab, as closing does; otherwise the active tab stays.
        QString active = layout_.state()->activeTabId;
        if (broughtBackTab) {
            active = *broughtBackTab;
        } else if (tabs && takenAway(*tabs, active)) {
            active = next.tabs->back()->id;
        }
        layout_.restoreLists(next.tabs, next.leftPanels, next.rightPanels, std::move(active));
    }
    if (items) {
        workspace_.restoreItems(
            next.items,
            activeItemAfter(*items, step.kind, workspace_.state()->activeItemId, next.items));
    }
    applying_ = false;
    known_ = next;
    if (tabs) {
        noteTabs(step.kind, tabs->putIn, tabs->takenOut, tabs->at);
    }
    return outcome;
}

std::optional<EditOutcome> EditHistory::reopenClosedTab() {
    if (gestureDepth_ > 0) {
        return std::nullopt;
    }
    record();
    if (closed_.empty()) {
        return std::nullopt;
    }
    const ClosedTab entry = closed_.back();
    const auto& tabs = *known_.tabs;
    const std::size_t at = std::min(entry.index, tabs.size());
    std::vector<TabModelPtr> next;
    next.reserve(tabs.size() + 1);
    next.insert(next.end(), tabs.begin(), tabs.begin() + static_cast<std::ptrdiff_t>(at));
    next.push_back(entry.tab);
    next.insert(next.end(), tabs.begin() + static_cast<std::ptrdiff_t>(at), tabs.end());
    TabList list = makeSharedList(std::move(next));

    applying_ = true;
    layout_.restoreLists(list, known_.leftPanels, known_.rightPanels, entry.tab->id);
    applying_ = false;
    known_.tabs = std::move(list);

    EditStep step;
    step.kind = EditStepKind::reopenTab;
    step.tabs = ListDelta<TabModel>(at, 1, {});
    commit(std::move(step));
    return EditOutcome{EditStepKind::reopenTab, EditList::tabs, entry.tab->id};
}

// Keeps the closed list to the tabs that are not open: a tab put back leaves it; a tab taken
// away by a close (made or redone) or by undoing a reopen joins it at its place.
void EditHistory::noteTabs(EditStepKind kind, const std::vector<TabModelPtr>& putIn,
                           const std::vector<TabModelPtr>& takenOut, std::size_t at) {
    for (const TabModelPtr& tab : putIn) {
        if (!holdsId(takenOut, tab->id)) {
            forgetClosed(tab->id);
        }
    }
    if (kind != EditStepKind::closeTab && kind != EditStepKind::reopenTab) {
        return;
    }
    for (std::size_t i = 0; i < takenOut.size(); ++i) {
        if (!holdsId(putIn, takenOut[i]->id)) {
            closed_.push_back({takenOut[i], at + i});
        }
    }
    while (closed_.size() > kMaxClosedTabs) {
        closed_.pop_front();
    }
}

void EditHistory::forgetClosed(const QString& id) {
    std::erase_if(closed_, [&id](const ClosedTab& entry) { return entry.tab->id == id; });
}

void EditHistory::beginGesture() {
    if (gestureDepth_++ == 0) {
        record();
    }
}

void EditHistory::endGesture() {
    if (gestureDepth_ == 0) {
        return;
    }
    if (--gestureDepth_ == 0) {
        record();
    }
}

// ---- the step counts, for tests and benchmarks ----------------------------------------------

std::size_t EditHistorySteps::undoCount() const {
    return history_.undo_.size();
}

std::size_t EditHistorySteps::redoCount() const {
    return history_.redo_.size();
}
