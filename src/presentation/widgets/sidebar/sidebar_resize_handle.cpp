#include "presentation/widgets/sidebar/sidebar_resize_handle.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>

#include "presentation/widgets/sidebar/resizable_sidebar.h"

SidebarResizeHandle::SidebarResizeHandle(Callbacks callbacks, QWidget* parent)
    : ColorBar(ColorRole::grey700, parent), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("resizeHandle"));
    setAccessibleName(QStringLiteral("サイドバーの幅"));
    setFixedWidth(ResizableSidebar::kHandleWidth);
    setCursor(Qt::SizeHorCursor);
}

void SidebarResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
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
        callbacks_.onStart();
    }
    callbacks_.onMove(displacement);
}

void SidebarResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        callbacks_.onEnd();
    }
}
