#include "presentation/pages/window_frame.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>

#include <cmath>
#endif

QMargins wholeFrameMargins(QWidget& window) {
    const QMargins drawn =
        window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
#ifdef Q_OS_WIN
    // What the window's rectangle holds beyond its client area, as the system measures it (in
    // device pixels): known as soon as the native window exists, before it is shown.
    const auto handle = reinterpret_cast<HWND>(window.winId());
    RECT outer;
    RECT client;
    POINT origin{0, 0};
    if (!GetWindowRect(handle, &outer) || !GetClientRect(handle, &client) ||
        !ClientToScreen(handle, &origin)) {
        return drawn;
    }
    const double ratio = window.devicePixelRatioF();
    const auto logical = [ratio](LONG device) {
        return static_cast<int>(std::ceil(static_cast<double>(device) / ratio));
    };
    return QMargins(std::max(drawn.left(), logical(origin.x - outer.left)),
                    std::max(drawn.top(), logical(origin.y - outer.top)),
                    std::max(drawn.right(), logical(outer.right - (origin.x + client.right))),
                    std::max(drawn.bottom(), logical(outer.bottom - (origin.y + client.bottom))));
#else
    return drawn;
#endif
}
