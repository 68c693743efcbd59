#include "presentation/pages/dark_title_bar.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <dwmapi.h>
#include <windows.h>
#endif

// The one place of platform code: Qt 6.4 has no portable call for the frame's colour. Its
// Windows plugin darkens the frame only while the system itself is in dark mode
// ("-platform windows:darkmode=1"), but this window is dark whatever the system's mode.
void requestDarkTitleBar([[maybe_unused]] QWidget& window) {
#ifdef Q_OS_WIN
    // DWMWA_USE_IMMERSIVE_DARK_MODE: 20 since Windows 10 20H1 (MinGW-w64 10's headers do not
    // name it yet); 19 on the Windows 10 builds before it. Older systems refuse both, and the
    // frame stays light.
    constexpr DWORD kDarkModeAttribute = 20;
    constexpr DWORD kDarkModeAttributeBefore20H1 = 19;
    const auto handle = reinterpret_cast<HWND>(window.winId());
    const BOOL dark = TRUE;
    if (FAILED(DwmSetWindowAttribute(handle, kDarkModeAttribute, &dark, sizeof(dark)))) {
        DwmSetWindowAttribute(handle, kDarkModeAttributeBefore20H1, &dark, sizeof(dark));
    }
#endif
}
