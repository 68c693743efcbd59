#pragma once

#include <QKeyEvent>
#include <QStringList>
#include <QWidget>

#include "application/controllers/layout_controller.h"
#include "application/providers/provider_scope.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"

// A window that holds both sidebars around a center placeholder and binds them to the layout
// commands of its own scope, the way the main page does. Every callback is logged before it runs
// its command, so a test sees which commands ran, with which arguments, and how often.
class SidebarHarness : public QWidget {
public:
    SidebarHarness();
    ~SidebarHarness() override;

    LayoutController& controller() { return controller_; }
    const LayoutState& state() const { return *controller_.state(); }
    ResizableSidebar* sidebar(SidebarSide side) const {
        return side == SidebarSide::left ? left_ : right_;
    }

    // Runs the queued rebuild after the commands called so far.
    static void settle();

    // Commands run so far, e.g. "toggleLeft", "widthRight(210)", "moveLeft(0,2)".
    QStringList log;
    // Keys that reached the window: what the sidebars let through.
    QList<int> keysSeen;

protected:
    void keyPressEvent(QKeyEvent* event) override { keysSeen.append(event->key()); }

private:
    void rebuild();
    ResizableSidebarConfig configFor(SidebarSide side);

    ProviderScope scope_;
    LayoutController& controller_;
    ResizableSidebar* left_;
    ResizableSidebar* right_;
};
