// The thin strip on a sidebar's inner edge that resizes it: a horizontal drag on it reports the
// pointer's displacement since the press; the arrow keys, Home and End ask for a width.
#pragma once

#include <QPointer>

#include "presentation/kit/color_bar.h"
#include "presentation/widgets/sidebar/sidebar_side.h"

class FocusRing;

// Displacements are measured in global coordinates: the strip moves while the sidebar follows
// the pointer, so local positions would drift. A drag whose release never comes ends when the
// handle hides, its window loses activation, a dialog opens, or a new press arrives.
class SidebarResizeHandle : public ColorBar {
    Q_OBJECT
public:
    static constexpr double kKeyStep = 10;

    SidebarResizeHandle(SidebarSide side, QWidget* parent);
    ~SidebarResizeHandle() override;

    // The sidebar's width and its bounds: the value the handle stands for. A change of the value
    // is announced to assistive tools.
    void setRange(double minimum, double maximum);
    void setValue(double value);
    double value() const { return value_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    void requestValue(double value);

    // Ends a drag where it stands: the width reached stays.
    void endDrag();

signals:
    void dragStarted();
    // The pointer's horizontal displacement since the press, in global coordinates.
    void dragMoved(double displacement);
    void dragEnded();
    // A width asked for by a key or an assistive tool; the sidebar clamps it.
    void widthRequested(double width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The arrows step the width, Home and End go to its bounds: actions of the handle's own.
    void addKeyActions();

    const SidebarSide side_;
    QPointer<FocusRing> ring_;
    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
    double pressX_ = 0;
};
