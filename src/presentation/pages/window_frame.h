#pragma once

#include <QMargins>

class QWidget;

// The whole frame the system puts around a top-level window, in logical pixels. On Windows 10
// and 11 Qt's frameMargins() leaves out the borders left, right and below that the desktop window
// manager does not draw (its resize borders, 7 px at 100 %), yet they are part of the window: they
// take the pointer over whatever lies below them, and a system that draws them (Windows before
// 10, Wine: 4 px at 100 %, 5 px at 150 %) shows them as frame. Elsewhere, Qt's frame margins.
QMargins wholeFrameMargins(QWidget& window);
