/*
 * Builds a window filled with equal numbers of requested tabs and items, then shows it and waits
 * for it to become active. The accessors forward to the page window this object owns.
 */
#include "support/shown_window.h"

#include <QApplication>
#include <QSize>
#include <QWindow>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "support/clear_path_items.h"
#include "support/page_window.h"

namespace BenchSupport {

namespace {

using namespace std::chrono_literals;

constexpr QSize kWindowSize(1600, 1000);

}  // namespace

qsizetype windowSize() {
    bool ok = false;
    const int size = qEnvironmentVariableIntValue("FM_COST_SIZE", &ok);
    // Unset, non-numeric and values below 2 all fall back to 10,000.
    return ok && size > 1 ? size : 10'000;
}

void ShownWindow::prepare() {
    TestSupport::PageWindow::prepare();
}

ShownWindow::ShownWindow() : window_(std::make_unique<TestSupport::PageWindow>()) {
    LayoutController& layout = window_->layout();
    const qsizetype size = windowSize();
    // Starts at 1 to allow for a tab already present: a size of 10,000 adds 9,999.
    for (qsizetype i = 1; i < size; ++i) {
        layout.addTab();
    }
    // In the middle of the row, so the steps rarely reach its end.
    layout.setActiveTab((*layout.state()->tabs)[static_cast<size_t>(size / 2)]->id);
    BenchSupport::fillWithClearPath(window_->workspace(), size);
    if (!window_->showExposed(kWindowSize)) {
        qWarning("the window was never exposed");
    }
    // Activation is awaited separately from exposure, for at most 10 seconds; construction
    // finishes either way.
    runLoopUntil([this] { return QApplication::activeWindow() == &page(); }, 10s);
}

// Defined here because unique_ptr needs the complete PageWindow type to delete it, and the header
// only forward-declares it.
ShownWindow::~ShownWindow() = default;

FileManagerPage& ShownWindow::page() const {
    return window_->page();
}

QWindow* ShownWindow::window() const {
    return window_->handle();
}

TabStrip& ShownWindow::strip() const {
    return window_->tabStrip();
}

GridWorkspaceView& ShownWindow::grid() const {
    return window_->grid();
}

LayoutController& ShownWindow::layout() const {
    return window_->layout();
}

WorkspaceController& ShownWindow::workspace() const {
    return window_->workspace();
}

QPoint ShownWindow::inWindow(const QWidget& widget, QPointF local) const {
    return widget.mapTo(&page(), local.toPoint());
}

}  // namespace BenchSupport
