#!/usr/bin/python3
"""What a Windows user gets, checked under Wine on a private Xvfb:

- the zip, unpacked into an empty folder and started in a new Wine prefix with no WINEPATH (so
  every DLL it needs must be in the zip), maps a window titled "File Manager", takes a real
  Ctrl+T (a new tab appears on the screen), and exits 0 when the window manager closes it;
- the installer installs silently exactly the files of the zip (and its uninstaller), puts its
  Start-menu shortcut and its entry in the list of installed applications in place, and its
  uninstaller, run silently, leaves none behind.

Usage: check_deployment.py <folder-of-the-zip's-name> [--linux-binary PATH] [--dpi N]
  The zip is <folder>.zip and the installer <folder>-setup.exe. With --linux-binary, the time to
  a mapped window of the Linux build is measured in the same run, beside the Windows build's.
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
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))
from desktop_session import _send_delete_window  # noqa: E402

TITLE = "File Manager"
APP_ID = "org.filemanagershell.FileManagerShell"


class CheckFailed(Exception):
    pass


def log(message):
    print(f"check_deployment: {message}", flush=True)


class Display:
    """A private Xvfb, without a window manager: the harshest desktop for a window to map on."""

    def __init__(self, width=1600, height=1000):
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0",
                                      f"{width}x{height}x24", "-nolisten", "tcp"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        number = self.xvfb.stdout.readline().decode().strip()
        if not number:
            raise CheckFailed("Xvfb did not start")
        self.name = f":{number}"

    def stop(self):
        self.xvfb.terminate()
        self.xvfb.wait(10)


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


def find_window(env, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                "^" + re.escape(TITLE) + "$"],
                               capture_output=True, text=True, env=env, timeout=10)
        ids = found.stdout.split()
        if ids:
            return int(ids[0])
        time.sleep(0.05)
    return None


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


def median_start(argv, env, display, cwd=None, runs=3):
    """The median time from a start to a mapped window, each closed as a window manager closes
    it."""
    times = []
    for _ in range(runs):
        started = time.monotonic()
        app = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
        window = find_window(env, 60)
        if window is None:
            app.kill()
            output = app.communicate(timeout=30)[0].decode(errors="replace")
            raise CheckFailed(f"{argv[-1]} mapped no window\n{output}")
        times.append(time.monotonic() - started)
        time.sleep(0.5)
        _send_delete_window(display.name, window)
        app.communicate(timeout=30)
    return sorted(times)[len(times) // 2]


def files_under(folder):
    """Every file below a folder, as paths relative to it."""
    return {os.path.relpath(os.path.join(d, n), folder)
            for d, _, names in os.walk(folder) for n in names}


def check_zip(folder, work, linux_binary, dpi):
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
    shipped = files_under(os.path.dirname(program))

    display = Display()
    try:
        env = wine_environment(os.path.join(work, "prefix"), display)
        boot = boot_prefix(env, dpi)
        log(f"a new Wine prefix booted in {boot:.1f} s")
        # Started from its own folder, as Explorer starts it.
        started = time.monotonic()
        app = subprocess.Popen(["wine", program], cwd=os.path.dirname(program), env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        window = find_window(env, 60)
        if window is None:
            app.kill()
            output = app.communicate(timeout=30)[0].decode(errors="replace")
            raise CheckFailed(f"no window titled {TITLE!r} mapped within 60 s\n{output}")
        mapped = time.monotonic() - started
        log(f"the window mapped {mapped:.2f} s after the start (first start in the prefix)")
        time.sleep(1.5)  # the first paint

        before = window_image(env, window, os.path.join(work, "before.png"))
        subprocess.run(["xdotool", "mousemove", "--window", str(window), "300", "300"],
                       env=env, check=True, timeout=10)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=env, timeout=10)
        subprocess.run(["xdotool", "key", "--delay", "60", "ctrl+t"], env=env, check=True,
                       timeout=10)
        time.sleep(1.5)
        after = window_image(env, window, os.path.join(work, "after.png"))
        # The command bar and the tab strip fill the window's top 120 px; the new tab's chip is
        # drawn there and nothing else below it changes but the grid of the new tab.
        strip = changed_pixels(before, after, 48, 72)
        log(f"Ctrl+T changed {strip} pixels of the tab strip")
        if strip < 200:
            raise CheckFailed(f"Ctrl+T changed only {strip} pixels of the tab strip: no new tab")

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
        warm = median_start(["wine", program], env, display, os.path.dirname(program))
        log(f"start to a mapped window under Wine: {warm:.2f} s (median of 3 warm starts)")
        subprocess.run(["wineserver", "-k"], env=env, timeout=60)

        if linux_binary:
            linux_env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
            linux = median_start([os.path.abspath(linux_binary)], linux_env, display)
            log(f"start to a mapped window of the Linux build on X11: {linux:.2f} s "
                f"(median of 3)")
    finally:
        display.stop()
    return shipped


def registry_has(env, key):
    done = subprocess.run(["wine", "reg", "query", key], env=env, capture_output=True,
                          timeout=120)
    return done.returncode == 0


def check_installer(folder, work, shipped):
    installer = folder + "-setup.exe"
    display = Display()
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
    parser.add_argument("--linux-binary")
    parser.add_argument("--dpi", type=int)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="fm-windows-deploy-")
    try:
        shipped = check_zip(os.path.abspath(args.folder), work, args.linux_binary, args.dpi)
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
