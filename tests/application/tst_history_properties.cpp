// Random sequences of every command, of drags (several moves as one gesture), reopens, undos and
// redos, against the real controllers and their edit history. After every operation the usual
// invariants hold, the lists are exactly those of the state the history stands at (the same
// records), and what undo and redo must leave alone is left alone. At the end, as many undos as
// steps give back the initial tab, panel and item lists, and as many redos replay every step.
//
// Commands whose lists read as before but are new records (a rename to the same title, a drag
// back to where it began) are left out: they are no step, so no undo puts back their records;
// the table tests show how they behave.

#include <rapidcheck.h>

#include <QObject>
#include <set>

#include "application/history/edit_history.h"
#include "application/history/edit_history_p.h"
#include "application/history_records.h"
#include "application/seedable_layout_controller.h"
#include "application/seedable_workspace_controller.h"

namespace {

constexpr qint64 kColumns = 12;

using Records = HistoryRecords;

// Whether two lists say the same, record by record, whatever objects hold it.
bool readSame(const std::vector<TabModelPtr>& a, const std::vector<TabModelPtr>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x->id == y->id && x->title == y->title;
    });
}
bool readSame(const std::vector<SidebarItemPtr>& a, const std::vector<SidebarItemPtr>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x->id == y->id && x->type == y->type && x->title == y->title;
    });
}
bool readSame(const std::vector<DockedItemPtr>& a, const std::vector<DockedItemPtr>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x->id == y->id && x->x == y->x && x->y == y->y && x->w == y->w && x->h == y->h &&
               x->title == y->title;
    });
}

// New records that read like the old ones: the change no undo can take back.
bool silent(const Records& before, const Records& after) {
    return before != after && readSame(before.tabs, after.tabs) &&
           readSame(before.left, after.left) && readSame(before.right, after.right) &&
           readSame(before.items, after.items);
}

enum Kind : int {
    addTab,
    closeTab,
    renameTab,
    duplicateTab,
    addPanel,
    removePanel,
    renamePanel,
    movePanel,
    addItem,
    moveItem,
    resizeItem,
    drag,
    setActiveTab,
    toggleSidebar,
    setWidth,
    split,
    resetSplit,
    setActiveItem,
    removeItem,
    reopen,
    undo,
    redo,
};

const char* const kNames[] = {
    "addTab",       "closeTab",      "renameTab", "duplicateTab", "addPanel",   "removePanel",
    "renamePanel",  "movePanel",     "addItem",   "moveItem",     "resizeItem", "drag",
    "setActiveTab", "toggleSidebar", "setWidth",  "split",        "resetSplit", "setActiveItem",
    "removeItem",   "reopen",        "undo",      "redo",
};

// One operation; its targets are taken modulo what exists when it runs, so it stays meaningful
// while a failing sequence is shrunk.
struct Op {
    int kind = addTab;
    int a = 0;
    int b = 0;
    int c = 0;
    // A drag's steps, each a displacement from where the drag began.
    std::vector<std::pair<int, int>> moves;
};

std::ostream& operator<<(std::ostream& os, const Op& op) {
    os << kNames[op.kind] << "(" << op.a << ", " << op.b << ", " << op.c;
    for (const auto& [dx, dy] : op.moves) {
        os << ", " << dx << ":" << dy;
    }
    return os << ")";
}

rc::Gen<Op> genOp() {
    const auto kind = rc::gen::weightedElement<int>({
        {4, addTab},      {4, closeTab},    {3, renameTab},     {2, duplicateTab},  {3, addPanel},
        {3, removePanel}, {3, renamePanel}, {3, movePanel},     {5, addItem},       {4, moveItem},
        {3, resizeItem},  {4, drag},        {2, setActiveTab},  {1, toggleSidebar}, {1, setWidth},
        {1, split},       {1, resetSplit},  {1, setActiveItem}, {3, removeItem},    {3, reopen},
        {6, undo},        {4, redo},
    });
    const auto move = rc::gen::pair(rc::gen::inRange(-3, 4), rc::gen::inRange(-3, 4));
    return rc::gen::apply(
        [](int k, int a, int b, int c, std::vector<std::pair<int, int>> moves) {
            return Op{k, a, b, c, std::move(moves)};
        },
        kind, rc::gen::inRange(0, 1000), rc::gen::inRange(-3, 4), rc::gen::inRange(0, 6),
        rc::gen::resize(6, rc::gen::container<std::vector<std::pair<int, int>>>(move)));
}

QString titleOf(int pick) {
    static const QString titles[] = {QStringLiteral("Docs"),  QStringLiteral("資料"),
                                     QStringLiteral(" x "),   QStringLiteral("\u3000"),
                                     QStringLiteral("Tab 1"), QStringLiteral("Item")};
    return titles[static_cast<size_t>(pick) % std::size(titles)];
}

template <typename T>
size_t pickIn(const std::vector<T>& list, int a) {
    return static_cast<size_t>(a) % list.size();
}

// The two controllers with their history, or a scratch pair to try a command on first.
struct Window {
    SeedableLayoutController layout;
    SeedableWorkspaceController workspace;

    Records records() const { return HistoryRecords::of(*layout.state(), *workspace.state()); }
};

// Runs a command (not undo, redo or reopen) on `w`.
void runCommand(Window& w, const Op& op) {
    LayoutController& layout = w.layout;
    WorkspaceController& workspace = w.workspace;
    const Records r = w.records();
    const bool left = op.a % 2 == 0;
    const auto& panels = left ? r.left : r.right;
    switch (op.kind) {
        case addTab:
            layout.addTab();
            return;
        case closeTab:
            layout.closeTab(r.tabs[pickIn(r.tabs, op.a)]->id);
            return;
        case renameTab:
            layout.renameTab(r.tabs[pickIn(r.tabs, op.a)]->id, titleOf(op.c));
            return;
        case duplicateTab:
            layout.duplicateTab(r.tabs[pickIn(r.tabs, op.a)]->id);
            return;
        case addPanel: {
            const auto type = kAllSidebarSectionTypes[static_cast<size_t>(op.c)];
            left ? layout.addLeftSidebarItem(type) : layout.addRightSidebarItem(type);
            return;
        }
        case removePanel:
            if (!panels.empty()) {
                const QString id = panels[pickIn(panels, op.a / 2)]->id;
                left ? layout.removeLeftSidebarItem(id) : layout.removeRightSidebarItem(id);
            }
            return;
        case renamePanel:
            if (!panels.empty()) {
                const QString id = panels[pickIn(panels, op.a / 2)]->id;
                const std::optional<QString> title =
                    op.c == 5 ? std::nullopt : std::optional(titleOf(op.c));
                left ? layout.renameLeftSidebarItem(id, title)
                     : layout.renameRightSidebarItem(id, title);
            }
            return;
        case movePanel:
            if (!panels.empty()) {
                const auto from = static_cast<qsizetype>(pickIn(panels, op.a / 2));
                const auto to = static_cast<qsizetype>(pickIn(panels, op.a / 2 + op.b + 3));
                left ? layout.moveLeftSidebarItem(from, to) : layout.moveRightSidebarItem(from, to);
            }
            return;
        case addItem:
            workspace.addDefaultItem();
            return;
        case moveItem:
        case resizeItem:
            if (!r.items.empty()) {
                const DockedItem& item = *r.items[pickIn(r.items, op.a)];
                op.kind == moveItem
                    ? workspace.moveItem(item.id, item.x + op.b, item.y + op.c - 3, kColumns)
                    : workspace.resizeItem(item.id, item.w + op.b, item.h + op.c - 3, kColumns);
            }
            return;
        case drag:
            if (!r.items.empty()) {
                const DockedItem& item = *r.items[pickIn(r.items, op.a)];
                for (const auto& [dx, dy] : op.moves) {
                    op.b >= 0 ? workspace.moveItem(item.id, item.x + dx, item.y + dy, kColumns)
                              : workspace.resizeItem(item.id, item.w + dx, item.h + dy, kColumns);
                }
            }
            return;
        case setActiveTab:
            layout.setActiveTab(r.tabs[pickIn(r.tabs, op.a)]->id);
            return;
        case toggleSidebar:
            left ? layout.toggleLeftSidebar() : layout.toggleRightSidebar();
            return;
        case setWidth:
            left ? layout.setLeftSidebarWidth(200.0 + op.c * 50)
                 : layout.setRightSidebarWidth(200.0 + op.c * 50);
            return;
        case split:
            op.a % 2 == 0 ? layout.splitVertical() : layout.splitHorizontal();
            return;
        case resetSplit:
            layout.resetSplit();
            return;
        case setActiveItem:
            if (!r.items.empty()) {
                workspace.setActive(r.items[pickIn(r.items, op.a)]->id);
            }
            return;
        case removeItem:
            if (!r.items.empty()) {
                workspace.removeItem(r.items[pickIn(r.items, op.a)]->id);
            }
            return;
        default:
            return;
    }
}

void collectLeaves(const PaneNodePtr& node, std::vector<QString>& ids) {
    if (const auto* leaf = dynamic_cast<const PaneLeaf*>(node.get())) {
        ids.push_back(leaf->id);
    } else if (const auto* node2 = dynamic_cast<const PaneSplit*>(node.get())) {
        collectLeaves(node2->first, ids);
        collectLeaves(node2->second, ids);
    }
}

void checkInvariants(const Window& w) {
    const LayoutState& l = *w.layout.state();
    const Records r = w.records();
    RC_ASSERT(!r.tabs.empty());
    std::vector<QString> ids;
    bool activeTabFound = false;
    for (const auto& tab : r.tabs) {
        ids.push_back(tab->id);
        activeTabFound = activeTabFound || tab->id == l.activeTabId;
    }
    RC_ASSERT(activeTabFound);
    for (const auto* list : {&r.left, &r.right}) {
        for (const auto& panel : *list) {
            ids.push_back(panel->id);
        }
    }
    collectLeaves(l.paneRoot, ids);
    const auto& active = w.workspace.state()->activeItemId;
    bool activeItemFound = !active.has_value();
    for (size_t i = 0; i < r.items.size(); ++i) {
        const DockedItem& a = *r.items[i];
        ids.push_back(a.id);
        activeItemFound = activeItemFound || a.id == *active;
        RC_ASSERT(a.x >= 0 && a.y >= 0 && a.w >= 1 && a.h >= 1);
        for (size_t k = i + 1; k < r.items.size(); ++k) {
            RC_ASSERT(!a.overlaps(*r.items[k]));
        }
    }
    RC_ASSERT(activeItemFound);
    // No id is ever open twice, across every kind of record.
    RC_ASSERT(std::set<QString>(ids.begin(), ids.end()).size() == ids.size());
    for (const QString& id : ids) {
        RC_ASSERT(id.size() == 16);
    }
}

// What undo and redo must leave as it is: the sidebars, the pane tree, and the active tab and
// item, but for what the step itself brings back or takes away.
void checkTravel(const Window& w, const LayoutStatePtr& layoutBefore,
                 const WorkspaceStatePtr& workspaceBefore, const Records& before,
                 EditStepKind kind) {
    const LayoutState& l = *w.layout.state();
    const LayoutState& old = *layoutBefore;
    RC_ASSERT(l.isLeftSidebarVisible == old.isLeftSidebarVisible);
    RC_ASSERT(l.isRightSidebarVisible == old.isRightSidebarVisible);
    RC_ASSERT(l.leftSidebarWidth == old.leftSidebarWidth);
    RC_ASSERT(l.rightSidebarWidth == old.rightSidebarWidth);
    RC_ASSERT(l.paneRoot == old.paneRoot);
    RC_ASSERT(l.activePaneId == old.activePaneId);

    const Records now = w.records();
    const auto hasId = [](const auto& list, const QString& id) {
        return std::any_of(list.begin(), list.end(), [&id](const auto& r) { return r->id == id; });
    };
    std::optional<QString> broughtBack;
    for (const auto& tab : now.tabs) {
        if (!hasId(before.tabs, tab->id)) {
            broughtBack = tab->id;
        }
    }
    if (broughtBack) {
        RC_ASSERT(l.activeTabId == *broughtBack);
    } else if (hasId(now.tabs, old.activeTabId)) {
        RC_ASSERT(l.activeTabId == old.activeTabId);
    } else {
        RC_ASSERT(l.activeTabId == now.tabs.back()->id);
    }
    std::optional<QString> cardBack;
    for (const auto& item : now.items) {
        if (!hasId(before.items, item->id)) {
            cardBack = item->id;
        }
    }
    const auto& active = workspaceBefore->activeItemId;
    if (kind == EditStepKind::removeItem && cardBack) {
        // The undo of a removal makes the card it brings back the active one.
        RC_ASSERT(w.workspace.state()->activeItemId == cardBack);
    } else if (active && hasId(now.items, *active)) {
        RC_ASSERT(w.workspace.state()->activeItemId == active);
    } else if (kind == EditStepKind::removeItem && active) {
        // A redone removal hands the mark to the card nearest the one that went, as it did.
        const auto gone = std::find_if(before.items.begin(), before.items.end(),
                                       [&active](const auto& item) { return item->id == *active; });
        RC_ASSERT(gone != before.items.end());
        const DockedItemPtr nearest = WorkspaceController::nearestTo(**gone, now.items);
        RC_ASSERT(w.workspace.state()->activeItemId ==
                  (nearest ? std::optional(nearest->id) : std::nullopt));
    } else {
        RC_ASSERT(!w.workspace.state()->activeItemId.has_value());
    }
}

}  // namespace

int main() {
    const bool ok = rc::check("undo and redo walk the history of real commands exactly", [] {
        const auto ops = *rc::gen::resize(160, rc::gen::container<std::vector<Op>>(genOp()));
        Window w;
        EditHistory history(w.layout, w.workspace);
        // The lists at each step boundary: `at` is where the window stands.
        std::vector<Records> timeline{w.records()};
        size_t at = 0;
        std::vector<TabModelPtr> everyTab = timeline.front().tabs;

        for (const Op& op : ops) {
            RC_LOG() << op << "\n";
            const Records before = w.records();
            const auto layoutBefore = w.layout.state();
            const auto workspaceBefore = w.workspace.state();
            if (op.kind == undo || op.kind == redo) {
                const bool can = op.kind == undo ? at > 0 : at + 1 < timeline.size();
                RC_ASSERT((op.kind == undo ? history.canUndo() : history.canRedo()) == can);
                const auto outcome = op.kind == undo ? history.undo() : history.redo();
                RC_ASSERT(outcome.has_value() == can);
                if (can) {
                    at = op.kind == undo ? at - 1 : at + 1;
                    checkTravel(w, layoutBefore, workspaceBefore, before, outcome->kind);
                }
                RC_ASSERT(w.records() == timeline[at]);
            } else if (op.kind == reopen) {
                const bool can = history.canReopen();
                const auto outcome = history.reopenClosedTab();
                RC_ASSERT(outcome.has_value() == can);
                const Records now = w.records();
                if (can) {
                    // One tab more, a record that was open before, back as the same object.
                    RC_ASSERT(now.tabs.size() == before.tabs.size() + 1);
                    RC_ASSERT(outcome->shownId.has_value());
                    const auto reopened =
                        std::find_if(now.tabs.begin(), now.tabs.end(),
                                     [&](const auto& tab) { return tab->id == *outcome->shownId; });
                    RC_ASSERT(reopened != now.tabs.end());
                    RC_ASSERT(std::find(everyTab.begin(), everyTab.end(), *reopened) !=
                              everyTab.end());
                    RC_ASSERT(w.layout.state()->activeTabId == *outcome->shownId);
                    timeline.resize(at + 1);
                    timeline.push_back(now);
                    ++at;
                } else {
                    RC_ASSERT(now == before);
                }
            } else {
                // Tried on a copy first: a change that only renews records is left out.
                Window scratch;
                scratch.layout.install(layoutBefore);
                scratch.workspace.install(workspaceBefore);
                runCommand(scratch, op);
                if (silent(before, scratch.records())) {
                    continue;
                }
                if (op.kind == drag) {
                    history.beginGesture();
                    runCommand(w, op);
                    // Nothing of the history moves while the drag runs.
                    const Records mid = w.records();
                    RC_ASSERT(!history.undo() && !history.redo() && !history.reopenClosedTab());
                    RC_ASSERT(w.records() == mid);
                    history.endGesture();
                } else {
                    runCommand(w, op);
                }
                const Records now = w.records();
                if (now != before) {
                    timeline.resize(at + 1);
                    timeline.push_back(now);
                    ++at;
                }
                RC_ASSERT(now == timeline[at]);
            }
            for (const auto& tab : w.records().tabs) {
                if (std::find(everyTab.begin(), everyTab.end(), tab) == everyTab.end()) {
                    everyTab.push_back(tab);
                }
            }
            RC_ASSERT(EditHistorySteps(history).undoCount() == at);
            RC_ASSERT(EditHistorySteps(history).redoCount() == timeline.size() - 1 - at);
            checkInvariants(w);
        }

        // Back to the start, step by step, then forward again to where the run stood.
        const size_t end = at;
        while (at > 0) {
            const Records before = w.records();
            const auto layoutBefore = w.layout.state();
            const auto workspaceBefore = w.workspace.state();
            const auto outcome = history.undo();
            RC_ASSERT(outcome.has_value());
            --at;
            RC_ASSERT(w.records() == timeline[at]);
            checkTravel(w, layoutBefore, workspaceBefore, before, outcome->kind);
            checkInvariants(w);
        }
        RC_ASSERT(!history.undo());
        RC_ASSERT(w.records() == timeline.front());
        while (at < end) {
            const Records before = w.records();
            const auto layoutBefore = w.layout.state();
            const auto workspaceBefore = w.workspace.state();
            const auto outcome = history.redo();
            RC_ASSERT(outcome.has_value());
            ++at;
            RC_ASSERT(w.records() == timeline[at]);
            checkTravel(w, layoutBefore, workspaceBefore, before, outcome->kind);
            checkInvariants(w);
        }
    });
    return ok ? 0 : 1;
}
