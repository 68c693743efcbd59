/*
 * Bounds the client size first, centres the framed outer rectangle, then steps inward by the
 * frame's left and top to get the client's corner.
 */
#include "presentation/pages/first_window_placement.h"

#include <algorithm>

namespace FirstWindowPlacement {

QRect clientGeometry(const QRect& available, const QMargins& frame, QSize preferred,
                     QSize minimum) {
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = (available.size() - frameSize).expandedTo(QSize(0, 0));
    // The minimum comes last, so it wins over the room: with 1000 available, 16 of frame and 1200
    // preferred, the width is 984, but a minimum of 1100 makes it 1100 and the offset 0.
    const QSize client = preferred.boundedTo(room).expandedTo(minimum);
    const QSize outer = client + frameSize;
    const int left = available.left() + std::max(0, (available.width() - outer.width()) / 2);
    const int top = available.top() + std::max(0, (available.height() - outer.height()) / 2);
    return QRect(QPoint(left + frame.left(), top + frame.top()), client);
}

}  // namespace FirstWindowPlacement
