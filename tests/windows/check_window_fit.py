#!/usr/bin/python3
"""The first window fits the desktop it opens on: its whole frame lies inside the screen's
available area, on screens of the sizes and scales people use.

Each screen is a private Xvfb whose root window publishes an available area 48 pixels shorter
than the screen (_NET_WORKAREA, as a desktop with a taskbar at the bottom publishes it), read by
Qt's xcb plugin and by Wine's winex11 alike. No window manager runs.

Under Wine the frame is what Windows (Wine) itself says of the window: window_rect.c, built here
with MinGW and run in the same prefix, writes the window's whole rectangle (GetWindowRect), its
client area and its monitor's work area. Wine draws the side and bottom borders that Windows 10
leaves invisible, and Qt's own frame margins leave them out; the whole rectangle must fit.
On X11 the client area is the X window, and the frame what the program's placement log
(QT_LOGGING_RULES fm.window.debug) says the desktop reported, times the scale: without a window
manager there is none.

Usage:
  check_window_fit.py --wine <folder with file-manager-shell.exe> --prefix <booted Wine prefix>
  check_window_fit.py --linux <file-manager-shell>
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import screen_pixels as sp
from check_scaling import LinuxLauncher, WineLauncher

# Width, height and scale of each desktop; 1280 x 720 is smaller than the window's own size
# with its frame, so there the window is made smaller.
DESKTOPS = [(1366, 768, 1.0), (1920, 1080, 1.5), (2560, 1440, 1.75), (1280, 720, 1.0)]
TASKBAR = 48


def log(message):
    print(f"check_window_fit: {message}", flush=True)


def placement_log(output):
    """The frame margins the desktop reported as the window mapped (else before it mapped), in
    logical pixels: (left, top, right, bottom)."""
    margins = None
    for line in output.splitlines():
        match = re.search(r"frame QMargins\((-?\d+), (-?\d+), (-?\d+), (-?\d+)\)", line)
        if match:
            margins = tuple(int(v) for v in match.groups())
    return margins


def windows_rects(launcher, screen, work):
    """What Wine says of the window: its whole rectangle, its client area and the work area of
    its monitor, each (left, top, right, bottom) in physical pixels."""
    tool = os.path.join(work, "window_rect.exe")
    if not os.path.exists(tool):
        subprocess.run(["x86_64-w64-mingw32-gcc", "-municode", "-O2", "-o", tool,
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "window_rect.c")],
                       check=True, timeout=120)
    out = os.path.join(work, "window_rect.txt")
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(["wine", tool, sp.TITLE, "Z:" + out.replace("/", "\\")],
                   env=launcher.environment(screen), check=True, capture_output=True, timeout=60)
    with open(out) as f:
        values = [int(v) for v in f.read().split()]
    return tuple(values[0:4]), tuple(values[4:8]), tuple(values[8:12])


def check_desktop(launcher, width, height, scale, work):
    area = (0, 0, width, height - TASKBAR)
    screen = sp.Screen(width, height, area)
    try:
        launcher.set_scale(scale, screen)
        app = launcher.start(screen, scale, {"QT_LOGGING_RULES": "fm.window.debug=true",
                                             "QT_FORCE_STDERR_LOGGING": "1"})
        env = screen.env()
        window = sp.find_window(env, 60)
        if window is None:
            app.kill()
            output = app.communicate(timeout=30)[0].decode(errors="replace")
            raise sp.CheckFailed(f"no window on {width} x {height}\n{output}")
        time.sleep(1.5)
        x, y, w, h = sp.window_rect(env, window)
        if isinstance(launcher, WineLauncher):
            outer, client, work_area = windows_rects(launcher, screen, work)
            margins = (client[0] - outer[0], client[1] - outer[1], outer[2] - client[2],
                       outer[3] - client[3])
            if work_area != (area[0], area[1], area[0] + area[2], area[1] + area[3]):
                raise sp.CheckFailed(f"Wine's work area is {work_area}, not the published {area}")
            status = sp.close_window(screen, window, app)
        else:
            status = sp.close_window(screen, window, app)
            output = app.stdout.read().decode(errors="replace")
            logged = placement_log(output)
            if logged is None:
                raise sp.CheckFailed(f"the program logged no placement:\n{output}")
            margins = tuple(round(m * scale) for m in logged)
        left, top, right, bottom = margins
        frame = (x - left, y - top, w + left + right, h + top + bottom)
        faults = []
        if (frame[0] < area[0] or frame[1] < area[1] or frame[0] + frame[2] > area[0] + area[2]
                or frame[1] + frame[3] > area[1] + area[3]):
            faults.append(f"the frame {frame} reaches outside the available area {area}")
        if status != 0:
            faults.append(f"the program exited with {status}")
        return faults, (x, y, w, h), margins, frame
    finally:
        screen.stop()


def main():
    parser = argparse.ArgumentParser()
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--wine")
    group.add_argument("--linux")
    parser.add_argument("--prefix")
    args = parser.parse_args()
    if args.wine:
        if not args.prefix:
            parser.error("--wine needs --prefix")
        launcher = WineLauncher(os.path.abspath(args.wine), os.path.abspath(args.prefix))
    else:
        launcher = LinuxLauncher(args.linux)
    failed = 0
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="fm-window-fit-")
    try:
        for width, height, scale in DESKTOPS:
            began = time.monotonic()
            faults, client, margins, frame = check_desktop(launcher, width, height, scale, work)
            log(f"{width} x {height} at {scale * 100:g} % (available {width} x "
                f"{height - TASKBAR}): client {client[2]} x {client[3]} at {client[0]}, "
                f"{client[1]}; frame margins {margins}, frame {frame[2]} x {frame[3]} "
                f"at {frame[0]}, {frame[1]}; {time.monotonic() - began:.1f} s")
            for fault in faults:
                log(f"  FAULT: {fault}")
            failed += bool(faults)
    except sp.CheckFailed as failure:
        log(f"FAILED: {failure}")
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
        screen = sp.Screen(640, 480)
        launcher.finish(screen)
        screen.stop()
    log(f"{len(DESKTOPS) - failed} of {len(DESKTOPS)} desktops passed in "
        f"{time.monotonic() - started:.1f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
