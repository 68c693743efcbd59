#include "support/shown_window.h"

#include <QApplication>
#include <QSize>
#include <QWindow>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "application/providers/layout_provider.h"
#include "application/providers/workspace_provider.h"
#include "presentation/pages/file_manager_app.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "support/clear_path_items.h"

namespace BenchSupport {

namespace {

using namespace std::chrono_literals;

constexpr QSize kWindowSize(1600, 1000);

}  // namespace

qsizetype windowSize() {
    bool ok = false;
    const int size = qEnvironmentVariableIntValue("FM_COST_SIZE", &ok);
    return ok && size > 1 ? size : 10'000;
}

ShownWindow::ShownWindow()
    : layout_(scope_.read(layoutControllerProvider)),
      workspace_(scope_.read(workspaceControllerProvider)) {
    const qsizetype size = windowSize();
    for (qsizetype i = 1; i < size; ++i) {
        layout_.addTab();
    }
    // In the middle of the row, so the steps rarely reach its end.
    layout_.setActiveTab((*layout_.state()->tabs)[static_cast<size_t>(size / 2)]->id);
    BenchSupport::fillWithClearPath(workspace_, size);
    app_ = std::make_unique<FileManagerApp>(scope_);
    page().resize(kWindowSize);
    app_->show();
    page().activateWindow();
    runLoopUntil(
        [this] {
            return page().windowHandle() && page().windowHandle()->isExposed() &&
                   QApplication::activeWindow() == &page();
        },
        10s);
}

ShownWindow::~ShownWindow() = default;

FileManagerPage& ShownWindow::page() const {
    return app_->page();
}

QWindow* ShownWindow::window() const {
    return page().windowHandle();
}

TabStrip& ShownWindow::strip() const {
    return *FileManagerPageParts(page()).centerArea()->tabStrip();
}

GridWorkspaceView& ShownWindow::grid() const {
    return *static_cast<GridWorkspaceView*>(
        FileManagerPageParts(page()).centerArea()->workspaceView());
}

QPoint ShownWindow::inWindow(const QWidget& widget, QPointF local) const {
    return widget.mapTo(&page(), local.toPoint());
}

}  // namespace BenchSupport
