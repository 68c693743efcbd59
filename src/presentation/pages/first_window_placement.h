#pragma once
// Where the first window opens: at the size the application prefers where that fits the screen's
// available area (the desktop's, without its panels and taskbar) together with the window's
// frame, and otherwise at the largest size that fits, never below the window's minimum; centred
// in that area.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace FirstWindowPlacement {

// The geometry of the window's client area (what QWidget::setGeometry takes) for an available
// area, the frame the desktop puts around the window, the preferred client size and the minimum.
// When even the minimum does not fit, the frame's top left stays inside the area, so the title
// bar can still be reached.
QRect clientGeometry(const QRect& available, const QMargins& frame, QSize preferred, QSize minimum);

}  // namespace FirstWindowPlacement
