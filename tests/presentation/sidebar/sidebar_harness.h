#pragma once

#include <QAbstractButton>
#include <QKeyEvent>
#include <QStringList>
#include <QWidget>

#include "application/controllers/layout_controller.h"
#include "application/providers/provider_scope.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "support/settle.h"

// A window that holds both sidebars around a center placeholder and binds them to the layout
// commands of its own scope through the page's own binding. Every request is logged before it
// runs its command, so a test sees which commands ran, with which arguments, and how often.
class SidebarHarness : public QWidget {
public:
    SidebarHarness();
    ~SidebarHarness() override;

    LayoutController& controller() { return controller_; }
    const LayoutState& state() const { return *controller_.state(); }
    ResizableSidebar* sidebar(SidebarSide side) const {
        return side == SidebarSide::left ? left_ : right_;
    }

    // What every sidebar suite does first: the real theme, whose style sheet sets the sizes the
    // sidebars must override, and the accessible factories, as the application installs them.
    static void initTestCase();

    // Takes a drag's release away the ways a desktop does: "hide" (unmapped and mapped again),
    // "deactivate" (another window becomes active, then this one again), "interruptAll" (what a
    // dialog opening does). False when the window did not come back.
    bool interruptDrag(const QString& how);

    // Whether the button shows the theme's icon of this name, as a user sees it: the same
    // pixels at the button's icon size.
    static bool showsIcon(const QAbstractButton* button, const QString& iconName);
    // The first of `candidates` whose icon the button shows; empty when none.
    static QString iconOf(const QAbstractButton* button, const QStringList& candidates);

    // Commands run so far, e.g. "toggleLeft", "widthRight(210)", "moveLeft(0,2)".
    QStringList log;
    // Keys that reached the window: what the sidebars let through.
    QList<int> keysSeen;

protected:
    void keyPressEvent(QKeyEvent* event) override { keysSeen.append(event->key()); }

private:
    void rebuild();
    // Every request of the sidebar is logged, then runs its command.
    void bind(SidebarSide side);

    ProviderScope scope_;
    LayoutController& controller_;
    ResizableSidebar* left_;
    ResizableSidebar* right_;
};
