#pragma once
// The whole window as main builds it, for every suite that drives the whole window (the page
// suites, the monkey, the platform rounds) and the window benchmarks: a state scope of its own,
// the application object with its touch handling, the window shown and active, keys sent to it,
// the areas reached by name, and whatever a test left open closed at the end.

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "application/providers/edit_history_provider.h"
#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/pages/file_manager_app.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "support/open_dialog.h"
#include "support/settle.h"

namespace TestSupport {

class PageWindow {
public:
    // Once per process, before the first window, as main does.
    static void prepare() { FileManagerApp::prepare(*qApp); }

    // The scope comes first, so a suite can fill it or look at it before the window builds on it.
    PageWindow() : scope_(std::make_unique<ProviderScope>()) {}

    ~PageWindow() {
        closeMenusAndDialogs();
        app_.reset();
        // The rows and chips a rebuild let go of, before the state they show.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope_.reset();
        settle();
    }

    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    // Makes the window at this size, shows it and makes it active: shortcuts reach only the
    // active window, and on X11 without a window manager nothing activates a new window by
    // itself. False when it never became active.
    [[nodiscard]] bool show(QSize size) {
        return showExposed(size) && QTest::qWaitForWindowActive(&page());
    }

    // Makes the window at this size, shows it and asks for it to be made active, without waiting
    // for that: a headless Weston has no seat, so no window there ever becomes active. False when
    // it was never exposed.
    [[nodiscard]] bool showExposed(QSize size) {
        app_ = std::make_unique<FileManagerApp>(*scope_);
        page().resize(size);
        app_->show();
        if (!QTest::qWaitForWindowExposed(&page())) {
            return false;
        }
        page().activateWindow();
        return true;
    }

    // A menu or a dialog left open, closed: a failed check may leave one, and a window must not
    // go with one over it.
    static void closeMenusAndDialogs() {
        for (int nested = 0; nested < 8 && QApplication::activePopupWidget(); ++nested) {
            QApplication::activePopupWidget()->close();
        }
        if (MaterialDialog* dialog = openDialog()) {
            dialog->reject();
        }
    }

    ProviderScope& scope() { return *scope_; }
    FileManagerApp& app() const { return *app_; }
    FileManagerPage& page() const { return app_->page(); }
    QWindow* handle() const { return page().windowHandle(); }
    LayoutController& layout() const { return scope_->read(layoutControllerProvider); }
    WorkspaceController& workspace() const { return scope_->read(workspaceControllerProvider); }
    EditHistory& history() const { return scope_->read(editHistoryProvider); }

    CenterArea& centerArea() const { return *FileManagerPageParts(page()).centerArea(); }
    TabStrip& tabStrip() const { return *centerArea().tabStrip(); }
    GridWorkspaceView& grid() const {
        return *static_cast<GridWorkspaceView*>(centerArea().workspaceView());
    }
    ResizableSidebar& sidebar(bool left) const {
        return left ? *FileManagerPageParts(page()).leftSidebar()
                    : *FileManagerPageParts(page()).rightSidebar();
    }
    // The shown row of this panel in one sidebar; null when the sidebar shows none.
    PanelRow* panelRow(bool left, const QString& id) const {
        for (PanelRow* row : sidebar(left).findChildren<PanelRow*>()) {
            if (row->id() == id && row->isVisible()) {
                return row;
            }
        }
        return nullptr;
    }
    // The page's action of a command, by the name its object name carries ("command_" + name).
    QAction* action(const QString& name) const {
        return page().findChild<QAction*>(QStringLiteral("command_") + name);
    }
    // The command bar's buttons, left to right (the sidebars have icon buttons of their own).
    QList<QToolButton*> barButtons() const {
        QList<QToolButton*> found;
        auto* bar = page().findChild<QWidget*>(QStringLiteral("topBar"));
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->property("iconButton").toBool()) {
                found << button;
            }
        }
        std::sort(found.begin(), found.end(),
                  [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
        return found;
    }

    // Types the keys into the window (or another of the application's windows, a menu) and
    // lets the window catch up.
    void key(const QKeySequence& keys, QWindow* window = nullptr) {
        QTest::keySequence(window ? window : handle(), keys);
        settle();
    }

private:
    std::unique_ptr<ProviderScope> scope_;
    std::unique_ptr<FileManagerApp> app_;
};

}  // namespace TestSupport
