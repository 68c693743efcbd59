#pragma once

#include <QWidget>

#include "application/state/layout_state.h"

class ProviderScope;
class TabFinder;
class TabStrip;

// The middle column of the page: the tab strip, a divider, and the grid workspace below.
// It watches the layout state itself and hands the strip the tabs and the tab commands.
class CenterArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDividerHeight = 1;

    explicit CenterArea(ProviderScope& scope, QWidget* parent = nullptr);

    TabStrip* tabStrip() const { return tabStrip_; }
    TabFinder* tabFinder() const { return tabFinder_; }

    // Opens the list of every tab over the window, the active one chosen.
    void findTab();
    QWidget* workspaceView() const { return workspaceView_; }

    // The save-workspace hook. Saving is not built yet; the request is only logged.
    static void saveWorkspace(const QString& tabId);

private:
    QWidget* createWorkspaceView(ProviderScope& scope);
    void sync();

    ProviderScope& scope_;
    TabStrip* tabStrip_;
    TabFinder* tabFinder_;
    QWidget* workspaceView_;
};
