/* Writes what Windows (here Wine) says of the top-level window with a given title: its whole
 * rectangle with the frame (GetWindowRect), its client area on the screen and the work area of
 * its monitor, in physical pixels, as one line of integers into a file, which the check reads
 * whatever Wine makes of a program's standard handles.
 * Usage: window_rect.exe <title> <output file> */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    /* In physical pixels, as the program that owns the window measures them. */
    SetProcessDPIAware();
    HWND window = FindWindowW(NULL, argv[1]);
    if (!window) {
        return 1;
    }
    RECT frame, client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    MONITORINFO monitor = {sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    FILE* out = _wfopen(argv[2], L"w");
    if (!out) {
        return 3;
    }
    fprintf(out, "%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld\n", frame.left, frame.top,
            frame.right, frame.bottom, origin.x, origin.y, origin.x + client.right,
            origin.y + client.bottom, monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right,
            monitor.rcWork.bottom);
    fclose(out);
    return 0;
}
