#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "domain/models/sidebar_section.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"
#include "presentation/widgets/sidebar/sidebar_side.h"

class QMenu;
class QToolButton;
class QVariantAnimation;
class SidebarResizeHandle;

class QAction;

// What the page shows of a sidebar at each of its builds: values only, all from the layout; what
// the user asks for comes back as the sidebar's signals.
struct ResizableSidebarConfig {
    bool isVisible = false;
    // Width of the panel area, without the handle, and its bounds.
    double width = 0;
    double minWidth = 0;
    double maxWidth = 0;
    // For the panel list that the expanded sidebar holds.
    SidebarItemList items;
    double collapsedWidth = 0;
};

// One of the page's two sidebars: a rail with an open button while collapsed; expanded, a header
// with the add menu and the close button, the panel list, and a resize handle on the edge that
// faces the center area. It keeps nothing of the layout itself, only whether a drag is running.
class ResizableSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 44;
    static constexpr int kAnimationMs = 200;

    explicit ResizableSidebar(SidebarSide side, QWidget* parent = nullptr);
    ~ResizableSidebar() override;

    void setConfig(const ResizableSidebarConfig& config);

    // The panel list while expanded; null while collapsed.
    SidebarPanel* panel() const { return panel_; }

signals:
    void toggleRequested();
    // Once for each movement of a drag on the handle and for each resizing key, with a width
    // within minWidth..maxWidth.
    void widthRequested(double width);
    // An entry of the add menu, which offers every kind of panel.
    void addRequested(SidebarSectionType type);
    // What the panel list asks for; see SidebarPanel.
    void moveRequested(qsizetype oldIndex, qsizetype newIndex);
    void removeRequested(const QString& id);
    void renameRequested(const QString& id, const QString& text);

private:
    void showRail();
    void showExpanded();
    void disposeExpanded();
    QWidget* buildHeader(QWidget* parent);
    void openAddMenu(QToolButton* button);
    void animateTo(double width);
    void applyWidth(double width);
    void beginDrag();
    void dragBy(double displacement);
    void endDrag();
    void requestWidth(double width);
    void focusFirstControl();

    const SidebarSide side_;
    ResizableSidebarConfig config_;
    QWidget* rail_ = nullptr;
    QPointer<QWidget> expanded_;
    QPointer<QWidget> panelArea_;
    QPointer<SidebarPanel> panel_;
    QPointer<SidebarResizeHandle> handle_;
    QPointer<QToolButton> addButton_;
    QPointer<QToolButton> openButton_;
    // The header's controls in the order they stand, left to right.
    QPointer<QWidget> firstHeaderControl_;
    QPointer<QWidget> lastHeaderControl_;
    // The add menu and its entries, made once, in menu order.
    QList<QAction*> addActions_;
    QMenu* addMenu_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
    // The panel area's width on screen, which trails config_.width while animating.
    double shownWidth_ = 0;
    double dragStartWidth_ = 0;
    bool dragging_ = false;
};
