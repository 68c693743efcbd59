#!/usr/bin/python3
"""What a Windows user gets, checked under Wine on a private Xvfb:

- the zip, unpacked into an empty folder and started in a new Wine prefix with no WINEPATH (so
  every DLL it needs must be in the zip), maps a window titled "File Manager", takes a real
  Ctrl+T (a new tab appears on the screen), and exits 0 when the window manager closes it;
- the installer installs silently exactly the files of the zip (and its uninstaller), puts its
  Start-menu shortcut and its entry in the list of installed applications in place, and its
  uninstaller, run silently, leaves none behind.

- the start-up, measured, never asserted: a bare Qt window (tests/windows/bare_window.cpp, given
  the zip's DLLs in a folder of its own) and the application are started in turn in the same
  warm prefix, five times each, and the medians and their ratio printed; with the Linux builds,
  the same on X11 in the same run. A ratio says what the application adds to Qt's own start,
  whatever the machine's speed or load.

Usage: check_deployment.py <folder-of-the-zip's-name> [--bare-window EXE] [--linux-binary PATH]
                           [--linux-bare-window PATH] [--dpi N]
  The zip is <folder>.zip and the installer <folder>-setup.exe.
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))
from desktop_session import _send_delete_window  # noqa: E402
from screen_pixels import TITLE, CheckFailed, Screen, find_window  # noqa: E402

BARE_TITLE = "Bare Window"
# Each program is started this many times for a median of its start-up.
STARTS = 5
APP_ID = "org.filemanagershell.FileManagerShell"


def log(message):
    print(f"check_deployment: {message}", flush=True)


def wine_environment(prefix, display, dpi=None):
    env = {key: value for key, value in os.environ.items() if not key.startswith("WINE")}
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               DISPLAY=display.name)
    env.pop("QT_QPA_PLATFORM", None)
    return env


def boot_prefix(env, dpi=None):
    started = time.monotonic()
    subprocess.run(["wineboot", "-i"], env=env, check=True, capture_output=True, timeout=300)
    if dpi:
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", str(dpi), "/f"], env=env, check=True,
                       capture_output=True, timeout=120)
    subprocess.run(["wineserver", "-w"], env=env, timeout=300)
    return time.monotonic() - started


def window_image(env, window, path):
    subprocess.run(["import", "-window", str(window), path], env=env, check=True,
                   capture_output=True, timeout=30)
    return path


def changed_pixels(before, after, top, height):
    """How many pixels of a band of rows differ between two screenshots of the window."""
    crop = f"x{height}+0+{top}"
    compare = subprocess.run(["compare", "-metric", "AE", "-fuzz", "3%",
                              "(", before, "-crop", crop, "+repage", ")",
                              "(", after, "-crop", crop, "+repage", ")", "null:"],
                             capture_output=True, text=True, timeout=30)
    try:
        return int(float(compare.stderr.split()[0]))
    except (IndexError, ValueError):
        raise CheckFailed(f"compare: {compare.stderr}") from None


def changed_box(before, after, top, height):
    """The box (x, y, width, height) in window coordinates of the pixels of a band of rows that
    differ between two screenshots, or None when none does."""
    crop = f"x{height}+0+{top}"
    trimmed = subprocess.run(["convert", "(", before, "-crop", crop, "+repage", ")",
                              "(", after, "-crop", crop, "+repage", ")",
                              "-compose", "difference", "-composite", "-colorspace", "gray",
                              "-threshold", "5%", "-format", "%@", "info:"],
                             capture_output=True, text=True, timeout=30)
    box = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", trimmed.stdout.strip())
    if not box or trimmed.stdout.strip().startswith("0x0"):
        return None
    width, height_, x, y = (int(v) for v in box.groups())
    return x, y + top, width, height_


class Input:
    """Real X input to one window, in the window's logical pixels (scaled by the DPI)."""

    def __init__(self, env, window, dpi):
        self.env = env
        self.window = window
        self.scale = (dpi or 96) / 96

    def _xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self.env, check=True, timeout=10)

    def keys(self, *names):
        self._xdotool("key", "--delay", "80", *names)

    def move(self, x, y):
        self._xdotool("mousemove", "--window", str(self.window), str(round(x * self.scale)),
                      str(round(y * self.scale)))

    def click(self, x, y):
        self.move(x, y)
        self._xdotool("click", "1")

    def drag(self, start, end, steps=12):
        """A press, a move in small steps as a hand makes it, and a release."""
        self.move(*start)
        self._xdotool("mousedown", "1")
        for step in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * step / steps,
                      start[1] + (end[1] - start[1]) * step / steps)
            time.sleep(0.03)
        self._xdotool("mouseup", "1")


def start_to_map(argv, env, display, cwd, title):
    """The time from a start to a mapped window, which is then closed as a window manager closes
    it."""
    started = time.monotonic()
    app = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
    window = find_window(env, 60, title)
    if window is None:
        app.kill()
        output = app.communicate(timeout=30)[0].decode(errors="replace")
        raise CheckFailed(f"{argv[-1]} mapped no window titled {title!r}\n{output}")
    mapped = time.monotonic() - started
    time.sleep(0.5)
    _send_delete_window(display.name, window)
    try:
        app.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        app.kill()
        raise CheckFailed(f"{argv[-1]} did not close on WM_DELETE_WINDOW") from None
    return mapped


def compare_starts(platform, bare, application, env, display):
    """Starts the bare window and the application in turn, STARTS times each, after one start of
    each that is not counted, and logs both medians and their ratio. `bare` and `application`
    are (argv, cwd) pairs."""
    times = {"bare": [], "application": []}
    runs = [("bare", bare, BARE_TITLE), ("application", application, TITLE)]
    for _, (argv, cwd), title in runs:
        start_to_map(argv, env, display, cwd, title)
    for _ in range(STARTS):
        for name, (argv, cwd), title in runs:
            times[name].append(start_to_map(argv, env, display, cwd, title))
    bare_median = statistics.median(times["bare"])
    app_median = statistics.median(times["application"])
    log(f"start to a mapped window, {platform}: the application {app_median:.2f} s, a bare Qt "
        f"window {bare_median:.2f} s (medians of {STARTS}, started in turn): ratio "
        f"{app_median / bare_median:.2f}")
    log(f"  every start, {platform}: application "
        f"{', '.join(f'{t:.2f}' for t in times['application'])}; bare "
        f"{', '.join(f'{t:.2f}' for t in times['bare'])}")


def bare_beside_the_zip(program_dir, bare_window, folder):
    """A folder that holds the bare window with the zip's own DLLs and plugin, as the zip holds
    the program: the same files (hard links where the file system allows), so both load the
    same bytes."""
    for root, _, names in os.walk(program_dir):
        target = os.path.join(folder, os.path.relpath(root, program_dir))
        os.makedirs(target, exist_ok=True)
        for name in names:
            if name.lower().endswith(".dll"):
                source = os.path.join(root, name)
                try:
                    os.link(source, os.path.join(target, name))
                except OSError:
                    shutil.copy2(source, target)
    program = os.path.join(folder, os.path.basename(bare_window))
    shutil.copy2(bare_window, program)
    return program


def check_card_removal(env, window, keys, work):
    """A card added from the command bar by the keyboard (Tab to its first button, Space), made
    active with a click, and removed with Delete: the grid is as it was before."""
    grid_top, grid_height = 120, 580
    keys.move(640, 650)  # the pointer where the checks leave it, over no card
    time.sleep(0.3)
    empty = window_image(env, window, os.path.join(work, "grid-empty.png"))
    keys.keys("Tab", "space")
    time.sleep(1.0)
    added = window_image(env, window, os.path.join(work, "grid-added.png"))
    card = changed_box(empty, added, grid_top, grid_height)
    if card is None:
        raise CheckFailed("Tab and Space on the command bar's first button added no card")
    x, y, width, height = card
    keys.click(x + width / 2, y + height / 2)
    time.sleep(0.5)
    keys.keys("Delete")
    keys.move(640, 650)
    time.sleep(1.0)
    removed = window_image(env, window, os.path.join(work, "grid-removed.png"))
    left = changed_pixels(empty, removed, grid_top, grid_height)
    log(f"a card added ({width}x{height} px at {x},{y}) and removed with Delete: {left} pixels "
        f"of the grid differ from the empty grid")
    if left > 20:
        raise CheckFailed(f"after Delete, {left} pixels of the grid differ from the empty grid")


def check_chip_drag(env, window, keys, work):
    """With three tabs, the first chip dragged past the others: the strip shows the order that
    moving the first tab to the end by Ctrl+Shift+PageDown shows."""
    strip_top, strip_height = 48, 72

    def strip(name):
        keys.move(640, 650)  # no chip under the pointer, no hover
        time.sleep(0.8)
        return window_image(env, window, os.path.join(work, name))

    keys.keys("ctrl+t")
    # The first tab active and moved to the end by keys, then back to its place.
    keys.keys("ctrl+1", "ctrl+shift+Next", "ctrl+shift+Next")
    moved_by_keys = strip("strip-moved-by-keys.png")
    keys.keys("ctrl+shift+Prior", "ctrl+shift+Prior")
    in_place = strip("strip-in-place.png")
    if changed_pixels(in_place, moved_by_keys, strip_top, strip_height) < 200:
        raise CheckFailed("Ctrl+Shift+PageDown did not move the active tab")
    # The first chip starts past the left sidebar's rail; dragged well beyond the last one.
    keys.drag((75, 84), (420, 84))
    dragged = strip("strip-dragged.png")
    moved = changed_pixels(in_place, dragged, strip_top, strip_height)
    unlike_keys = changed_pixels(moved_by_keys, dragged, strip_top, strip_height)
    log(f"the first chip dragged past the others: {moved} pixels of the strip changed, "
        f"{unlike_keys} differ from the tab moved to the end by Ctrl+Shift+PageDown")
    if moved < 200:
        raise CheckFailed(f"the drag changed only {moved} pixels of the strip: no move")
    if unlike_keys > 20:
        raise CheckFailed(f"after the drag, {unlike_keys} pixels of the strip differ from the "
                          f"order Ctrl+Shift+PageDown makes")


def files_under(folder):
    """Every file below a folder, as paths relative to it."""
    return {os.path.relpath(os.path.join(d, n), folder)
            for d, _, names in os.walk(folder) for n in names}


def check_zip(folder, work, dpi, bare_window, linux_binary, linux_bare_window):
    """Returns the files of the zip's folder, relative to it."""
    archive = folder + ".zip"
    unpacked = os.path.join(work, "unpacked")
    os.makedirs(unpacked)
    with zipfile.ZipFile(archive) as z:
        z.extractall(unpacked)
    programs = [os.path.join(root, name) for root, _, names in os.walk(unpacked)
                for name in names if name == "file-manager-shell.exe"]
    if len(programs) != 1:
        raise CheckFailed(f"the zip holds {len(programs)} file-manager-shell.exe")
    program = programs[0]
    program_dir = os.path.dirname(program)
    shipped = files_under(program_dir)

    display = Screen(1600, 1000)
    try:
        env = wine_environment(os.path.join(work, "prefix"), display)
        boot = boot_prefix(env, dpi)
        log(f"a new Wine prefix booted in {boot:.1f} s")
        # Started from its own folder, as Explorer starts it.
        started = time.monotonic()
        app = subprocess.Popen(["wine", program], cwd=program_dir, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        window = find_window(env, 60)
        if window is None:
            app.kill()
            output = app.communicate(timeout=30)[0].decode(errors="replace")
            raise CheckFailed(f"no window titled {TITLE!r} mapped within 60 s\n{output}")
        mapped = time.monotonic() - started
        log(f"the window mapped {mapped:.2f} s after the start (first start in the prefix)")
        time.sleep(1.5)  # the first paint

        keys = Input(env, window, dpi)
        before = window_image(env, window, os.path.join(work, "before.png"))
        keys.move(300, 300)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=env, timeout=10)
        keys.keys("ctrl+t")
        time.sleep(1.5)
        after = window_image(env, window, os.path.join(work, "after.png"))
        # The command bar and the tab strip fill the window's top 120 px; the new tab's chip is
        # drawn there and nothing else below it changes but the grid of the new tab.
        strip = changed_pixels(before, after, 48, 72)
        log(f"Ctrl+T changed {strip} pixels of the tab strip")
        if strip < 200:
            raise CheckFailed(f"Ctrl+T changed only {strip} pixels of the tab strip: no new tab")
        # The focus is still on the page itself, where Tab starts from the command bar.
        check_card_removal(env, window, keys, work)
        check_chip_drag(env, window, keys, work)

        _send_delete_window(display.name, window)
        try:
            status = app.wait(30)
        except subprocess.TimeoutExpired:
            app.kill()
            raise CheckFailed("the window did not close on WM_DELETE_WINDOW") from None
        output = app.stdout.read().decode(errors="replace")
        if status != 0:
            raise CheckFailed(f"the program exited with {status}\n{output}")
        log("closed by the window manager's request, exit status 0")

        # The starts after the first, as a user's every start after the first.
        if bare_window:
            bare = bare_beside_the_zip(program_dir, bare_window, os.path.join(work, "bare"))
            compare_starts("Wine", (["wine", bare], os.path.dirname(bare)),
                           (["wine", program], program_dir), env, display)
        subprocess.run(["wineserver", "-k"], env=env, timeout=60)

        if linux_binary and linux_bare_window:
            linux_env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
            compare_starts("Linux on X11", ([os.path.abspath(linux_bare_window)], None),
                           ([os.path.abspath(linux_binary)], None), linux_env, display)
    finally:
        display.stop()
    return shipped


def registry_has(env, key):
    done = subprocess.run(["wine", "reg", "query", key], env=env, capture_output=True,
                          timeout=120)
    return done.returncode == 0


def check_installer(folder, work, shipped):
    installer = folder + "-setup.exe"
    display = Screen(1600, 1000)
    try:
        prefix = os.path.join(work, "installer-prefix")
        env = wine_environment(prefix, display)
        boot_prefix(env)
        key = rf"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\{APP_ID}"
        user = os.environ.get("USER") or "root"
        users = os.path.join(prefix, "drive_c", "users")
        user_dirs = [d for d in os.listdir(users) if d != "Public"]
        home = os.path.join(users, user if user in user_dirs else user_dirs[0])
        installed = os.path.join(home, "AppData", "Local", "Programs", "File Manager Shell")
        start_menu = os.path.join(home, "AppData", "Roaming", "Microsoft", "Windows",
                                  "Start Menu", "Programs")

        before = set_of_files(prefix)
        subprocess.run(["wine", installer, "/S"], env=env, check=True, capture_output=True,
                       timeout=300)
        subprocess.run(["wineserver", "-w"], env=env, timeout=300)
        program = os.path.join(installed, "file-manager-shell.exe")
        if not os.path.isfile(program):
            raise CheckFailed(f"the installer put no program at {installed}")
        # The zip and the installer are made from two stagings of the same install; what one
        # ships and the other does not is a fault of either.
        installed_files = files_under(installed) - {"uninstall.exe"}
        if installed_files != shipped:
            raise CheckFailed(f"the installer and the zip differ: only installed "
                              f"{sorted(installed_files - shipped)}, only in the zip "
                              f"{sorted(shipped - installed_files)}")
        shortcuts = [n for n in os.listdir(start_menu) if n.endswith(".lnk")] \
            if os.path.isdir(start_menu) else []
        if not any("File Manager" in n and "ファイルマネージャー" in n for n in shortcuts):
            raise CheckFailed(f"no Start-menu shortcut with both names: {shortcuts}")
        if not registry_has(env, key):
            raise CheckFailed("no entry in the list of installed applications")
        log(f"installed silently: the zip's {len(shipped)} files, shortcut "
            f"{shortcuts[0]!r}, uninstall entry present")

        subprocess.run(["wine", os.path.join(installed, "uninstall.exe"), "/S"], env=env,
                       check=True, capture_output=True, timeout=300)
        # The uninstaller runs from a copy of itself in the temporary folder and returns at once.
        subprocess.run(["wineserver", "-w"], env=env, timeout=300)
        if os.path.exists(installed):
            raise CheckFailed(f"the uninstaller left {os.listdir(installed)}")
        if os.path.isdir(start_menu) and any(n.endswith(".lnk") and "File Manager" in n
                                             for n in os.listdir(start_menu)):
            raise CheckFailed("the uninstaller left the shortcut")
        if registry_has(env, key):
            raise CheckFailed("the uninstaller left the uninstall entry")
        left = {f for f in set_of_files(prefix) - before
                if "File Manager" in f or "file-manager-shell" in f}
        if left:
            raise CheckFailed(f"the uninstaller left {sorted(left)}")
        log("uninstalled silently: no file, shortcut or registry entry left")
        subprocess.run(["wineserver", "-k"], env=env, timeout=60)
    finally:
        display.stop()


def set_of_files(root):
    return {os.path.relpath(os.path.join(d, n), root)
            for d, _, names in os.walk(os.path.join(root, "drive_c")) for n in names}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--bare-window", help="the Windows build's bare window (.exe)")
    parser.add_argument("--linux-binary", help="the Linux build's application")
    parser.add_argument("--linux-bare-window", help="the Linux build's bare window")
    parser.add_argument("--dpi", type=int)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="fm-windows-deploy-")
    try:
        shipped = check_zip(os.path.abspath(args.folder), work, args.dpi, args.bare_window,
                            args.linux_binary, args.linux_bare_window)
        check_installer(os.path.abspath(args.folder), work, shipped)
    except CheckFailed as failure:
        print(f"check_deployment: FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("check_deployment: 2 passed, 0 failed")
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
