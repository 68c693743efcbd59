// What the edit history costs at 10,000 tabs and 10,000 items: an undo and a redo against the
// command they take back, and the heap a full history of 1,000 steps keeps alive.
//
// This program replaces the global allocation functions to count the bytes alive, so the memory
// figures are what the history holds, not the process size. The count costs every benchmark
// here the same small amount, commands and undos alike.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "application/board_builder.h"
#include "application/history/edit_history.h"
#include "application/history/edit_history_p.h"
#include "application/seedable_layout_controller.h"
#include "application/seedable_workspace_controller.h"

namespace {

std::atomic<long long> liveBytes{0};

void* counted(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) {
        throw std::bad_alloc();
    }
    liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(block)),
                        std::memory_order_relaxed);
    return block;
}

void released(void* block) noexcept {
    if (block) {
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(block)),
                            std::memory_order_relaxed);
        std::free(block);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void operator delete(void* block) noexcept {
    released(block);
}
void operator delete[](void* block) noexcept {
    released(block);
}
void operator delete(void* block, std::size_t) noexcept {
    released(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    released(block);
}

namespace {

constexpr qint64 kSize = 10'000;
constexpr int kColumns = 1000;
// Tab ids in a range of their own, apart from the board's item ids; 16 digits like real ones.
constexpr qint64 kFirstTabId = 2'000'000'000'000'000;

LayoutStatePtr layoutWithTabs(qint64 n) {
    std::vector<TabModelPtr> tabs;
    tabs.reserve(static_cast<size_t>(n));
    for (qint64 k = 0; k < n; ++k) {
        tabs.push_back(std::make_shared<const TabModel>(
            TabModel{QString::number(kFirstTabId + k), QStringLiteral("Tab %1").arg(k + 1)}));
    }
    const QString active = tabs.front()->id;
    return LayoutState::initial()->copyWith(
        {.tabs = makeSharedList(std::move(tabs)), .activeTabId = active});
}

// Both controllers seeded with n tabs and n items, and, when asked, the history over them.
struct Window {
    SeedableLayoutController layout;
    SeedableWorkspaceController workspace;
    std::unique_ptr<EditHistory> history;

    Window(qint64 n, bool withHistory) {
        layout.install(layoutWithTabs(n));
        workspace.install(BoardBuilder::state(BoardBuilder::tiled(n)));
        if (withHistory) {
            history = std::make_unique<EditHistory>(layout, workspace);
        }
    }

    const DockedItem& item(size_t i) const { return *(*workspace.state()->items)[i]; }
    const QString& tab(size_t i) const { return (*layout.state()->tabs)[i]->id; }
};

// The middle item goes to the free row below the board and back: two moves per iteration,
// each tested against every other item; with the history, each move is also a step.
void BM_MoveItem(benchmark::State& state) {
    Window w(state.range(0), state.range(1) != 0);
    const size_t middle = static_cast<size_t>(state.range(0) / 2);
    const DockedItem home = w.item(middle);
    const qint64 freeRow = 2 * (state.range(0) / BoardBuilder::kPerRow) + 2;
    for (auto _ : state) {
        w.workspace.moveItem(home.id, home.x, freeRow, kColumns);
        w.workspace.moveItem(home.id, home.x, home.y, kColumns);
    }
    state.SetItemsProcessed(2 * state.iterations());
}

// The same move undone and redone: two history operations per iteration.
void BM_UndoRedoMoveItem(benchmark::State& state) {
    Window w(state.range(0), true);
    const size_t middle = static_cast<size_t>(state.range(0) / 2);
    const DockedItem home = w.item(middle);
    w.workspace.moveItem(home.id, home.x, 2 * (state.range(0) / BoardBuilder::kPerRow) + 2,
                         kColumns);
    for (auto _ : state) {
        w.history->undo();
        w.history->redo();
    }
    if (w.item(middle).y == home.y) {
        state.SkipWithError("the move was not redone");
    }
    state.SetItemsProcessed(2 * state.iterations());
}

// The middle tab renamed and renamed back: two commands per iteration.
void BM_RenameTab(benchmark::State& state) {
    Window w(state.range(0), state.range(1) != 0);
    const QString id = w.tab(static_cast<size_t>(state.range(0) / 2));
    for (auto _ : state) {
        w.layout.renameTab(id, QStringLiteral("資料"));
        w.layout.renameTab(id, QStringLiteral("Docs"));
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void BM_UndoRedoRenameTab(benchmark::State& state) {
    Window w(state.range(0), true);
    w.layout.renameTab(w.tab(static_cast<size_t>(state.range(0) / 2)), QStringLiteral("資料"));
    for (auto _ : state) {
        w.history->undo();
        w.history->redo();
    }
    state.SetItemsProcessed(2 * state.iterations());
}

// Closing the middle tab, from the same state each time (putting the state back is a pointer
// swap): one command per iteration.
void BM_CloseTab(benchmark::State& state) {
    Window w(state.range(0), false);
    const auto base = w.layout.state();
    const QString id = w.tab(static_cast<size_t>(state.range(0) / 2));
    for (auto _ : state) {
        w.layout.install(base);
        w.layout.closeTab(id);
    }
    state.SetItemsProcessed(state.iterations());
}

// The close undone (the tab comes back, active) and redone: two operations per iteration.
void BM_UndoRedoCloseTab(benchmark::State& state) {
    Window w(state.range(0), true);
    w.layout.closeTab(w.tab(static_cast<size_t>(state.range(0) / 2)));
    for (auto _ : state) {
        w.history->undo();
        w.history->redo();
    }
    if (w.layout.state()->tabs->size() != static_cast<size_t>(state.range(0)) - 1) {
        state.SkipWithError("the close was not redone");
    }
    state.SetItemsProcessed(2 * state.iterations());
}

// Reopening the most recently closed tab and undoing that: two operations per iteration.
void BM_ReopenClosedTab(benchmark::State& state) {
    Window w(state.range(0), true);
    w.layout.closeTab(w.tab(static_cast<size_t>(state.range(0) / 2)));
    for (auto _ : state) {
        w.history->reopenClosedTab();
        w.history->undo();
    }
    state.SetItemsProcessed(2 * state.iterations());
}

// The steps of one kind, or of every kind in turn, that fill the history.
enum class Steps { mixed, itemMoves, tabCloses, tabRenames };

void makeStep(Window& w, Steps steps, int i) {
    const auto n = static_cast<int>(w.layout.state()->tabs->size());
    const auto items = static_cast<int>(w.workspace.state()->items->size());
    const int kind = steps == Steps::mixed ? i % 6 : static_cast<int>(steps) - 1;
    // Spread over the lists, so the steps hold different records.
    const auto spread = [i](int size) { return static_cast<size_t>((i * 7919) % size); };
    switch (kind) {
        case 0: {
            // Each move to a place of its own below the board, so none is refused.
            const DockedItem& item = w.item(spread(items));
            const qint64 row = 2 * (kSize / BoardBuilder::kPerRow) + 2 + 2 * (i / 500);
            w.workspace.moveItem(item.id, 2 * (i % 500), row, kColumns);
            return;
        }
        case 1:
            w.layout.closeTab(w.tab(spread(n)));
            return;
        case 2:
            w.layout.renameTab(w.tab(spread(n)), QStringLiteral("Renamed %1").arg(i));
            return;
        case 3:
            w.layout.addTab();
            return;
        case 4:
            w.workspace.addDefaultItem();
            return;
        default: {
            const DockedItem& item = w.item(spread(items));
            w.workspace.resizeItem(item.id, item.w, item.h == 2 ? 1 : 2, kColumns);
            return;
        }
    }
}

// The heap that a full history of 1,000 steps keeps alive beyond an empty history over the
// same states: the history is filled, counted, replaced by an empty one, counted again.
void BM_FullHistoryMemory(benchmark::State& state) {
    const auto steps = static_cast<Steps>(state.range(0));
    long long held = 0;
    std::size_t recorded = 0;
    for (auto _ : state) {
        Window w(kSize, true);
        for (int i = 0; i < static_cast<int>(EditHistory::kMaxSteps) + 50; ++i) {
            makeStep(w, steps, i);
        }
        recorded = EditHistorySteps(*w.history).undoCount();
        const long long full = liveBytes.load();
        w.history = std::make_unique<EditHistory>(w.layout, w.workspace);
        const long long empty = liveBytes.load();
        held = full - empty;
    }
    if (recorded != EditHistory::kMaxSteps) {
        state.SkipWithError("the history is not full");
    }
    state.counters["steps"] = static_cast<double>(recorded);
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    state.counters["per_step_B"] = static_cast<double>(held) / static_cast<double>(recorded);
}

// For comparison: what keeping whole lists per step would cost, one tab list and one item list
// of this size as the history would hold them.
void BM_WholeListsMemory(benchmark::State& state) {
    long long held = 0;
    for (auto _ : state) {
        Window w(kSize, false);
        const long long before = liveBytes.load();
        auto tabs = std::make_shared<const std::vector<TabModelPtr>>(*w.layout.state()->tabs);
        auto items =
            std::make_shared<const std::vector<DockedItemPtr>>(*w.workspace.state()->items);
        held = liveBytes.load() - before;
        benchmark::DoNotOptimize(tabs);
        benchmark::DoNotOptimize(items);
    }
    state.counters["per_step_B"] = static_cast<double>(held);
    state.counters["1000_steps_MB"] = static_cast<double>(held) * 1000 / 1e6;
}

}  // namespace

// Arguments: the number of tabs and of items; whether the history watches the commands.
BENCHMARK(BM_MoveItem)->ArgsProduct({{1'000, kSize}, {0, 1}});
BENCHMARK(BM_UndoRedoMoveItem)->Arg(1'000)->Arg(kSize);
BENCHMARK(BM_RenameTab)->ArgsProduct({{1'000, kSize}, {0, 1}});
BENCHMARK(BM_UndoRedoRenameTab)->Arg(1'000)->Arg(kSize);
BENCHMARK(BM_CloseTab)->Arg(1'000)->Arg(kSize);
BENCHMARK(BM_UndoRedoCloseTab)->Arg(1'000)->Arg(kSize);
BENCHMARK(BM_ReopenClosedTab)->Arg(1'000)->Arg(kSize);
BENCHMARK(BM_FullHistoryMemory)
    ->ArgNames({"steps"})
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeListsMemory)->Iterations(1);

BENCHMARK_MAIN();
