// The thin strip on a sidebar's inner edge that resizes it: a horizontal drag on it reports the
// pointer's displacement since the press.
#pragma once

#include <functional>

#include "presentation/theme/color_bar.h"

// Displacements are measured in global coordinates: the strip moves while the sidebar follows
// the pointer, so local positions would drift.
class SidebarResizeHandle : public ColorBar {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onStart;
        std::function<void(double displacement)> onMove;
        std::function<void()> onEnd;
    };

    SidebarResizeHandle(Callbacks callbacks, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Callbacks callbacks_;
    bool pressed_ = false;
    bool dragging_ = false;
    double pressX_ = 0;
};
