#include <benchmark/benchmark.h>

#include <algorithm>

#include "application/board_builder.h"
#include "application/controllers/free_place_finder.h"
#include "application/literal_first_fit.h"
#include "application/seedable_layout_controller.h"
#include "application/seedable_workspace_controller.h"

namespace {

constexpr qint64 kItems = 10'000;
// 500 × 500 items of 2 × 2 cover every place of the scan.
constexpr qint64 kFullBoard = BoardBuilder::kPerRow * BoardBuilder::kPerRow;

// The placement alone, on the board that n adds build.
void BM_FindFreePlace(benchmark::State& state) {
    const auto items = BoardBuilder::tiled(state.range(0));
    for (auto _ : state) {
        auto place = FreePlaceFinder::find(items, 2, 2, LiteralFirstFit::kLimit);
        benchmark::DoNotOptimize(place);
    }
    state.SetComplexityN(state.range(0));
}

// The whole command: placement, the new list and the install. Every iteration adds to the same
// board of n items; putting the board back is a pointer swap, and the state it replaces (the
// previous iteration's, n + 1 items) is released as any replaced state is.
void BM_AddDefaultItem(benchmark::State& state) {
    const auto board = BoardBuilder::state(BoardBuilder::tiled(state.range(0)));
    SeedableWorkspaceController controller;
    for (auto _ : state) {
        controller.install(board);
        controller.addDefaultItem();
    }
    if (controller.state()->items->size() != board->items->size() + 1) {
        state.SkipWithError("the add did not place an item");
    }
    state.SetComplexityN(state.range(0));
}

// The 999 × 999 scan as the command did it before: a candidate record per place, tested with the
// records' own overlap rule against every item in list order, stopping at the first overlap.
// (It also took a fresh id per place; that is left out, which only makes it faster.)
std::optional<LiteralFirstFit::Place> scanRecords(const std::vector<DockedItemPtr>& items) {
    for (qint64 y = 0; y < LiteralFirstFit::kLimit; ++y) {
        for (qint64 x = 0; x < LiteralFirstFit::kLimit; ++x) {
            const DockedItem candidate{QString(), x, y, 2, 2, QString()};
            if (std::none_of(items.begin(), items.end(), [&candidate](const DockedItemPtr& item) {
                    return item->overlaps(candidate);
                })) {
                return LiteralFirstFit::Place{x, y};
            }
        }
    }
    return std::nullopt;
}

// The literal scan on the same boards, for comparison.
void BM_LiteralScan(benchmark::State& state) {
    const auto items = BoardBuilder::tiled(state.range(0));
    for (auto _ : state) {
        auto place = scanRecords(items);
        benchmark::DoNotOptimize(place);
    }
    state.SetComplexityN(state.range(0));
}

// The tests' reference: the same scan over the items' edges copied into a flat array first,
// the fastest form of the literal scan.
void BM_LiteralScanFlat(benchmark::State& state) {
    const auto items = BoardBuilder::tiled(state.range(0));
    for (auto _ : state) {
        auto place = LiteralFirstFit::scan(items);
        benchmark::DoNotOptimize(place);
    }
    state.SetComplexityN(state.range(0));
}

void BM_FindFreePlace_FullBoard(benchmark::State& state) {
    const auto items = BoardBuilder::tiled(kFullBoard);
    for (auto _ : state) {
        auto place = FreePlaceFinder::find(items, 2, 2, LiteralFirstFit::kLimit);
        benchmark::DoNotOptimize(place);
        if (place) {
            state.SkipWithError("a full board has a free place");
        }
    }
}

void BM_AddDefaultItem_FullBoard(benchmark::State& state) {
    SeedableWorkspaceController controller;
    controller.install(BoardBuilder::state(BoardBuilder::tiled(kFullBoard)));
    const auto before = controller.state();
    for (auto _ : state) {
        controller.addDefaultItem();
    }
    if (controller.state() != before) {
        state.SkipWithError("an add on a full board installed a state");
    }
}

// A drag step: the middle item of 10,000 moves between its place and the free row below the
// board, so every iteration is an accepted move tested against every other item.
void BM_MoveItem(benchmark::State& state) {
    SeedableWorkspaceController controller;
    controller.install(BoardBuilder::state(BoardBuilder::tiled(kItems)));
    const auto target = (*controller.state()->items)[kItems / 2];
    const QString id = target->id;
    const qint64 freeRow = 2 * (kItems / BoardBuilder::kPerRow) + 2;
    bool away = false;
    for (auto _ : state) {
        controller.moveItem(id, target->x, away ? target->y : freeRow, 1000);
        away = !away;
    }
    if ((*controller.state()->items)[kItems / 2]->id != id) {
        state.SkipWithError("the move lost the item's position");
    }
}

LayoutStatePtr layoutWithTabs(qint64 n) {
    SeedableLayoutController controller;
    for (qint64 i = 1; i < n; ++i) {
        controller.addTab();
    }
    return controller.state();
}

void BM_SetLeftSidebarWidth(benchmark::State& state) {
    SeedableLayoutController controller;
    controller.install(layoutWithTabs(kItems));
    double width = 180.0;
    for (auto _ : state) {
        controller.setLeftSidebarWidth(width);
        width = width >= 500.0 ? 180.0 : width + 1.5;
    }
}

void BM_AddTab(benchmark::State& state) {
    const auto base = layoutWithTabs(kItems);
    SeedableLayoutController controller;
    for (auto _ : state) {
        controller.install(base);
        controller.addTab();
    }
    if (controller.state()->tabs->size() != static_cast<size_t>(kItems) + 1) {
        state.SkipWithError("the tab was not added");
    }
}

}  // namespace

BENCHMARK(BM_FindFreePlace)->Name("FindFreePlace/empty")->Arg(0);
BENCHMARK(BM_FindFreePlace)->RangeMultiplier(10)->Range(100, 100'000)->Complexity();
BENCHMARK(BM_AddDefaultItem)->Name("AddDefaultItem/empty")->Arg(0);
BENCHMARK(BM_AddDefaultItem)->RangeMultiplier(10)->Range(100, 100'000)->Complexity();
BENCHMARK(BM_LiteralScan)->Name("LiteralScan/empty")->Arg(0);
BENCHMARK(BM_LiteralScan)
    ->RangeMultiplier(10)
    ->Range(100, kItems)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_LiteralScanFlat)
    ->RangeMultiplier(10)
    ->Range(100, kItems)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_FindFreePlace_FullBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddDefaultItem_FullBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveItem);
BENCHMARK(BM_SetLeftSidebarWidth);
BENCHMARK(BM_AddTab);

BENCHMARK_MAIN();
