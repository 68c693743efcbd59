#!/usr/bin/python3
"""Drives the running window for the README's screenshot; started by scripts/screenshot.sh inside
a private X server and D-Bus session.

Controls are found by their accessible names on the AT-SPI bus, the same names a screen reader
speaks, so the script follows the buttons wherever the layout puts them; the clicks are real X
pointer input through xdotool. Needs Debian's python3-gi and gir1.2-atspi-2.0, hence
/usr/bin/python3.

usage: screenshot.py <executable> <output.png>
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

WINDOW_TITLE = "File Manager"
OPEN_LEFT = "左サイドバーを開く"
OPEN_RIGHT = "右サイドバーを開く"
ADD_CONTENT = "コンテンツ追加（2x2）"
ITEMS_ADDED = 3
WIDTH, HEIGHT = 1600, 1000


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)


def find_window():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is not None and window.get_name() == WINDOW_TITLE:
                return window
    return None


def wait_for(what, probe, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = probe()
        if found is not None:
            return found
        time.sleep(0.2)
    raise SystemExit(f"screenshot: timed out waiting for {what}")


def find_showing(window, name):
    for node in walk(window):
        if node.get_name() == name and node.get_state_set().contains(Atspi.StateType.SHOWING):
            return node
    return None


def click(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
    # Moving away again keeps a hover highlight or a tooltip out of the picture.
    subprocess.run(["xdotool", "mousemove", str(WIDTH - 1), str(HEIGHT - 1)], check=True)
    # Longer than the double-click interval, so two clicks on one button stay two clicks.
    time.sleep(0.7)


def enlarge_window():
    # Without a window manager nothing resizes the window to the screen; a larger window than the
    # starting one shows the sidebars and a couple of rows of the grid at once.
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$"],
                           capture_output=True, text=True, check=True).stdout.split()
    for window in found:
        subprocess.run(["xdotool", "windowsize", window, str(WIDTH), str(HEIGHT)], check=True)
    time.sleep(0.5)


def main():
    executable, output = sys.argv[1], sys.argv[2]
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("AT_SPI_BUS_ADDRESS", None)
    app = subprocess.Popen([executable], env=env)
    try:
        window = wait_for("the window on the accessibility bus", find_window)
        enlarge_window()
        for name in (OPEN_LEFT, OPEN_RIGHT):
            # A sidebar that is already open shows no open button.
            button = find_showing(window, name)
            if button is not None:
                click(button)
        add = wait_for("the add-content button", lambda: find_showing(window, ADD_CONTENT))
        for _ in range(ITEMS_ADDED):
            click(add)
        time.sleep(1.0)
        subprocess.run(["import", "-window", "root", output], check=True)
    finally:
        app.terminate()
        try:
            app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()


if __name__ == "__main__":
    main()
