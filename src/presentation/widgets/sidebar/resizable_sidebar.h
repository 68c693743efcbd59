#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "domain/models/sidebar_section.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"
#include "presentation/widgets/sidebar/sidebar_side.h"

class QToolButton;
class QVariantAnimation;
class SidebarResizeHandle;

// What the page hands to a sidebar at each of its builds.
struct ResizableSidebarConfig {
    bool isVisible = false;
    // Width of the panel area, without the handle.
    double width = 260;
    double minWidth = 180;
    double maxWidth = 500;
    std::function<void()> onToggle;
    // Once for each movement of a drag on the handle and for each resizing key, with a width
    // within minWidth..maxWidth.
    std::function<void(double width)> onWidthChanged;
    // The kinds the add menu offers, in menu order.
    std::vector<SidebarSectionType> sectionTypes;
    std::function<void(SidebarSectionType type)> onAddSection;
    // For the panel list that the expanded sidebar holds.
    SidebarPanelConfig panel;
    double collapsedWidth = 44;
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
    SidebarSide side() const { return side_; }

    // The panel list while expanded; null while collapsed.
    SidebarPanel* panel() const { return panel_; }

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
    void toggle();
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
    QVariantAnimation* animation_ = nullptr;
    // The panel area's width on screen, which trails config_.width while animating.
    double shownWidth_ = 0;
    double dragStartWidth_ = 0;
    bool dragging_ = false;
};
