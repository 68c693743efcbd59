#pragma once
// The whole window as the page suites drive it: a state scope of its own, the application's
// window shown and active, keys sent to it, and whatever a test left open closed at the end.

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWindow>
#include <memory>

#include "application/providers/edit_history_provider.h"
#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/pages/file_manager_app.h"
#include "presentation/pages/file_manager_page.h"
#include "support/open_dialog.h"
#include "support/settle.h"

namespace TestSupport {

class PageWindow {
public:
    // The scope comes first, so a suite can look at it before the window builds on it.
    PageWindow() : scope_(std::make_unique<ProviderScope>()) {}

    ~PageWindow() {
        // A menu or a dialog left open by a failed check goes before the window.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        if (MaterialDialog* dialog = openDialog()) {
            dialog->reject();
        }
        app_.reset();
        scope_.reset();
        settle();
    }

    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    // Makes the window at this size, shows it and makes it active: shortcuts reach only the
    // active window, and on X11 without a window manager nothing activates a new window by
    // itself. False when it never became active.
    [[nodiscard]] bool show(QSize size) {
        app_ = std::make_unique<FileManagerApp>(*scope_);
        page().resize(size);
        app_->show();
        if (!QTest::qWaitForWindowExposed(&page())) {
            return false;
        }
        page().activateWindow();
        return QTest::qWaitForWindowActive(&page());
    }

    ProviderScope& scope() { return *scope_; }
    FileManagerPage& page() { return app_->page(); }
    LayoutController& layout() { return scope_->read(layoutControllerProvider); }
    WorkspaceController& workspace() { return scope_->read(workspaceControllerProvider); }
    EditHistory& history() { return scope_->read(editHistoryProvider); }

    // Types the keys into the window (or another of the application's windows, a menu) and
    // lets the window catch up.
    void key(const QKeySequence& keys, QWindow* window = nullptr) {
        QTest::keySequence(window ? window : page().windowHandle(), keys);
        settle();
    }

private:
    std::unique_ptr<ProviderScope> scope_;
    std::unique_ptr<FileManagerApp> app_;
};

}  // namespace TestSupport
