#include "presentation/widgets/sidebar/sidebar_resize_handle.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <cmath>

#include "presentation/accessibility/accessible_events.h"
#include "presentation/kit/drag_end_guard.h"
#include "presentation/kit/focus_ring.h"
#include "presentation/kit/widget_keys.h"
#include "presentation/widgets/sidebar/sidebar_measures.h"
#include "presentation/widgets/sidebar/sidebar_texts.h"

SidebarResizeHandle::SidebarResizeHandle(SidebarSide side, QWidget* parent)
    : ColorBar(ColorRole::grey700, parent), side_(side) {
    setObjectName(QStringLiteral("resizeHandle"));
    setAccessibleName(SidebarTexts::width());
    setFixedWidth(SidebarMeasures::kHandleWidth);
    setCursor(Qt::SizeHorCursor);
    // A Tab stop of its own; a click starts a drag and leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    new DragEndGuard(this, [this]() { endDrag(); });
    addKeyActions();
}

SidebarResizeHandle::~SidebarResizeHandle() {
    // The ring lives in the window, which outlives the handle.
    delete ring_.data();
}

void SidebarResizeHandle::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void SidebarResizeHandle::setValue(double value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    // A screen reader speaks the new value while the handle has the focus.
    if (AccessibleEvents::listening()) {
        QAccessibleValueChangeEvent event(this, value);
        AccessibleEvents::send(event);
    }
}

void SidebarResizeHandle::requestValue(double value) {
    emit widthRequested(value);
}

void SidebarResizeHandle::endDrag() {
    pressed_ = false;
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    emit dragEnded();
}

void SidebarResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A drag whose release went elsewhere is over: this press starts from the width reached.
    endDrag();
    pressed_ = true;
    pressX_ = event->globalPosition().x();
}

void SidebarResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const double displacement = event->globalPosition().x() - pressX_;
    if (!dragging_) {
        if (std::abs(displacement) < QApplication::startDragDistance()) {
            return;
        }
        dragging_ = true;
        emit dragStarted();
    }
    emit dragMoved(displacement);
}

void SidebarResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    endDrag();
}

void SidebarResizeHandle::addKeyActions() {
    // The key that points away from the window's edge widens the sidebar.
    const double towardsCenter = side_ == SidebarSide::left ? kKeyStep : -kKeyStep;
    WidgetKeys::add(*this, Qt::Key_Right,
                    [this, towardsCenter]() { requestValue(value_ + towardsCenter); });
    WidgetKeys::add(*this, Qt::Key_Left,
                    [this, towardsCenter]() { requestValue(value_ - towardsCenter); });
    WidgetKeys::add(*this, Qt::Key_Home, [this]() { requestValue(minimum_); });
    WidgetKeys::add(*this, Qt::Key_End, [this]() { requestValue(maximum_); });
}

void SidebarResizeHandle::focusInEvent(QFocusEvent* event) {
    // The ring is drawn by the window, since the handle is thinner than the ring's gap and lies
    // on the sidebar's edge.
    if (FocusRing::keyboardMoved(*this, event->reason())) {
        if (!ring_) {
            ring_ = new FocusRing(window(), 0);
        }
        ring_->setTarget(this, window());
    }
    ColorBar::focusInEvent(event);
}

void SidebarResizeHandle::focusOutEvent(QFocusEvent* event) {
    if (FocusRing* ring = ring_.data()) {
        ring->setTarget(nullptr);
    }
    ColorBar::focusOutEvent(event);
}
