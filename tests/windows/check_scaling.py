#!/usr/bin/python3
"""The window at every display scale, held to what a person sees on the screen's pixels.

Under Wine (the zip's program, one Wine prefix, the scale set through the registry's LogPixels
with the Wine server restarted between scales) or on X11 (the Linux build on a private Xvfb,
the scale set by QT_SCALE_FACTOR), at each scale:

- the window's client area is its logical size (1280 x 720) times the scale, within a pixel;
- every vertical line of the grid is one pixel wide, in the lines' one colour, with the
  background on both sides, and on the same column in every row of cells; the same for the
  horizontal lines, and there are as many lines as at 100 %;
- a card (added with the command bar's first button) has its edges on whole pixels: across each
  of its four edges every pixel is the background, a line, the card's fill or its border, never a
  half tone between two of them;
- the text and the icons are drawn at the scale, not drawn at 100 % and enlarged: at 200 % the
  share of half-tone pixels in the window's title and in the sidebar's menu icon is no larger
  than at 100 % (enlarging makes every edge two or more pixels of half tone), and the title's
  height is twice its height at 100 %.

Usage:
  check_scaling.py --wine <folder with file-manager-shell.exe> --prefix <booted Wine prefix>
  check_scaling.py --linux <file-manager-shell>
  [--scales 1,1.25,1.5,1.75,2] [--keep DIR]
  check_scaling.py --wayland <file-manager-shell>

On Wayland (a private headless Weston at scale 2, drawn by its pixman renderer and read with
weston-screenshooter, the window decorated by Qt) only the grid's lines are checked: no input
reaches a headless Weston to add a card, and the window's size is Weston's to choose.
"""

import argparse
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import screen_pixels as sp

LOGICAL = (1280, 720)
# The window's own places, in logical pixels: below TOP only the grid runs the window's width;
# the command bar's first button adds a 2 x 2 card at the grid's first free cell; the title and
# the left sidebar's menu icon are what the sharpness is read from.
TOP = 110
ADD_BUTTON_FROM_RIGHT, ADD_BUTTON_Y = 205, 31
TITLE_BOX = (8, 14, 170, 52)
ICON_BOX = (6, 72, 42, 106)


def log(message):
    print(f"check_scaling: {message}", flush=True)


def scaled(box, scale):
    return tuple(int(round(v * scale)) for v in box)


class WineLauncher:
    def __init__(self, folder, prefix):
        self.program = os.path.join(folder, "file-manager-shell.exe")
        if not os.path.isfile(self.program):
            raise sp.CheckFailed(f"no file-manager-shell.exe in {folder}")
        self.prefix = prefix

    def environment(self, screen):
        env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
        env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        env.pop("QT_QPA_PLATFORM", None)
        return screen.env(env)

    def stop_server(self, screen):
        env = self.environment(screen)
        subprocess.run(["wineserver", "-k"], env=env, timeout=60, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=env, timeout=60, capture_output=True)

    def set_scale(self, scale, screen):
        # Wine reads the resolution as its server starts; with the server stopped, the prefix's
        # registry file is written directly, which costs nothing beside `wine reg`'s start of
        # the server and its services.
        self.stop_server(screen)
        set_log_pixels(os.path.join(self.prefix, "user.reg"), int(round(96 * scale)))
    def start(self, screen, scale, extra=None):
        env = self.environment(screen)
        env.update(extra or {})
        return subprocess.Popen(["wine", self.program], cwd=os.path.dirname(self.program),
                                env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def finish(self, screen):
        self.stop_server(screen)
        set_log_pixels(os.path.join(self.prefix, "user.reg"), None)


def set_log_pixels(registry, dpi):
    """Sets (or with None removes) HKCU\\Control Panel\\Desktop\\LogPixels in a prefix's
    user.reg, while no Wine server holds it."""
    with open(registry, encoding="utf-8", errors="surrogateescape") as f:
        lines = f.read().split("\n")
    header = next((i for i, line in enumerate(lines)
                   if line.startswith("[Control Panel\\\\Desktop]")), None)
    if header is None:
        if dpi is None:
            return
        lines += ["", "[Control Panel\\\\Desktop]", ""]
        header = len(lines) - 2
    end = next((i for i in range(header + 1, len(lines)) if lines[i].startswith("[")),
               len(lines))
    lines = [line for i, line in enumerate(lines)
             if not (header < i < end and line.startswith('"LogPixels"='))]
    if dpi is not None:
        place = header + 1
        while place < len(lines) and lines[place].startswith("#"):
            place += 1
        lines.insert(place, f'"LogPixels"=dword:{dpi:08x}')
    with open(registry, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write("\n".join(lines))


class LinuxLauncher:
    def __init__(self, binary):
        self.binary = os.path.abspath(binary)

    def set_scale(self, scale, screen):
        pass

    def start(self, screen, scale, extra=None):
        env = screen.env()
        env.update(QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=f"{scale:g}")
        env.update(extra or {})
        return subprocess.Popen([self.binary], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)

    def finish(self, screen):
        pass


def card_faults(before, after, top):
    """The half tones across the four edges of the one card that appeared between two
    screenshots."""
    changed = []
    for y in range(top, after.height, 3):
        if before.row_values(y) != after.row_values(y):
            differ = [x for x, (a, b) in enumerate(zip(before.row_values(y),
                                                       after.row_values(y))) if a != b]
            changed += [(differ[0], y), (differ[-1], y)]
    xs, ys = [p[0] for p in changed], [p[1] for p in changed]
    left, right, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    # A quarter of the way in, not the middle: a 2 x 2 card's middle lies on the grid's lines,
    # whose crossing is brighter than either line.
    middle_y, middle_x = (3 * y0 + y1) // 4, (3 * left + right) // 4
    background = before.pixel(middle_x, middle_y)
    faults = []
    scans = {
        "left edge": after.row(middle_y, max(0, left - 8), left + 10),
        "right edge": after.row(middle_y, right - 10, min(after.width, right + 8)),
        "top edge": after.column(middle_x, max(top, y0 - 8), y0 + 10),
        "bottom edge": after.column(middle_x, y1 - 10, min(after.height, y1 + 8)),
    }
    for name, pixels in scans.items():
        # A colour the edge is made of fills at least two pixels in a row (the card's fill, its
        # border), or is the background or a grid line; a half tone stands alone.
        pure = {background, before.most_common(top, before.height)[1]}
        for a, b in zip(pixels, pixels[1:]):
            if a == b:
                pure.add(a)
        half = [i for i, p in enumerate(pixels) if p not in pure]
        if half:
            faults.append(f"the card's {name} has half-tone pixels {[pixels[i] for i in half]} "
                          f"in {pixels}")
    return faults


def check_scale(launcher, scale, work, reference):
    screen = sp.Screen(2800, 1700)
    faults = []
    try:
        launcher.set_scale(scale, screen)
        env = screen.env()
        app = launcher.start(screen, scale)
        window = sp.find_window(env, 60)
        if window is None:
            app.kill()
            output = app.communicate(timeout=30)[0].decode(errors="replace")
            raise sp.CheckFailed(f"no window at {scale:g}\n{output}")
        time.sleep(1.5)
        _, _, width, height = sp.window_rect(env, window)
        want = (LOGICAL[0] * scale, LOGICAL[1] * scale)
        if abs(width - want[0]) > 1 or abs(height - want[1]) > 1:
            faults.append(f"the client area is {width} x {height}, not {want[0]:g} x {want[1]:g}")
        name = f"{scale:g}".replace(".", "_")
        before = sp.Image.of_window(env, window, os.path.join(work, f"scale-{name}.png"))
        top = int(math.ceil(TOP * scale))
        lines = sp.grid_lines(before, top)
        expected = reference.get("lines")
        faults += sp.line_faults(before, top, *(expected or (None, None)))
        counts = (len(sp.runs(lines[2])), len(sp.runs(lines[3])))
        title = sp.ink_sharpness(before, scaled(TITLE_BOX, scale), lines[0])
        icon = sp.ink_sharpness(before, scaled(ICON_BOX, scale), lines[0])

        subprocess.run(["xdotool", "mousemove", "--window", str(window),
                        str(int(width - ADD_BUTTON_FROM_RIGHT * scale)),
                        str(int(ADD_BUTTON_Y * scale)), "click", "1"],
                       env=env, check=True, timeout=10)
        time.sleep(1.0)
        after = sp.Image.of_window(env, window, os.path.join(work, f"scale-{name}-card.png"))
        faults += card_faults(before, after, top)

        status = sp.close_window(screen, window, app)
        if status != 0:
            faults.append(f"the program exited with {status}")
    finally:
        screen.stop()
    return faults, counts, title, icon


def check_wayland(binary, work):
    """The grid's lines at Weston's scale 2."""
    runtime = tempfile.mkdtemp(prefix="fm-weston-")
    os.chmod(runtime, 0o700)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["XDG_RUNTIME_DIR"] = runtime
    weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--use-pixman",
                               "--scale=2", "--debug", "--socket=fm-scaling", "--width=1600",
                               "--height=1000", "--idle-time=0", "--no-config"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    app = None
    try:
        socket = os.path.join(runtime, "fm-scaling")
        deadline = time.monotonic() + 20
        while not os.path.exists(socket) and time.monotonic() < deadline:
            time.sleep(0.05)
        env.update(WAYLAND_DISPLAY="fm-scaling", QT_QPA_PLATFORM="wayland")
        app = subprocess.Popen([os.path.abspath(binary)], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.STDOUT)
        surface = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            time.sleep(1.0)
            for old in os.listdir(work):
                if old.startswith("wayland-screenshot"):
                    os.remove(os.path.join(work, old))
            subprocess.run(["weston-screenshooter"], cwd=work, env=env, timeout=30,
                           capture_output=True)
            shots = [n for n in os.listdir(work) if n.startswith("wayland-screenshot")]
            if not shots:
                continue
            screen = sp.Image(os.path.join(work, shots[0]))
            # The window is the largest area of the window's surface colour.
            value = sp.pack((20, 18, 24))
            rows = [y for y in range(screen.height) if screen.row_values(y).count(value) > 500]
            if rows:
                middle = screen.row_values((rows[0] + rows[-1]) // 2)
                xs = [x for x, v in enumerate(middle) if v == value]
                surface = screen.crop(xs[0], rows[0], xs[-1] + 1, rows[-1] + 1)
                break
        if surface is None:
            raise sp.CheckFailed("no window on Weston")
        # Below Qt's title bar and the window's own command bar and tab strip.
        return sp.line_faults(surface, 2 * (TOP + 40))
    finally:
        if app:
            app.terminate()
            app.wait(10)
        weston.terminate()
        weston.wait(10)
        shutil.rmtree(runtime, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--wine")
    group.add_argument("--linux")
    group.add_argument("--wayland")
    parser.add_argument("--prefix")
    parser.add_argument("--scales", default="1,1.25,1.5,1.75,2")
    parser.add_argument("--keep")
    args = parser.parse_args()
    if args.wayland:
        return wayland_main(args)
    scales = [float(s) for s in args.scales.split(",")]
    if args.wine:
        if not args.prefix:
            parser.error("--wine needs --prefix")
        launcher = WineLauncher(os.path.abspath(args.wine), os.path.abspath(args.prefix))
        where = "under Wine (LogPixels " + ", ".join(str(int(96 * s)) for s in scales) + ")"
    else:
        launcher = LinuxLauncher(args.linux)
        where = "on X11 (QT_SCALE_FACTOR " + ", ".join(f"{s:g}" for s in scales) + ")"
    work = args.keep or tempfile.mkdtemp(prefix="fm-scaling-")
    os.makedirs(work, exist_ok=True)
    reference = {}
    sharpness = {}
    failed = 0
    started = time.monotonic()
    try:
        for scale in scales:
            began = time.monotonic()
            faults, counts, title, icon = check_scale(launcher, scale, work, reference)
            if scale == 1:
                reference["lines"] = counts
            sharpness[scale] = (title, icon)
            log(f"{scale * 100:g} %: {len(faults)} faults; {counts[0]} vertical and {counts[1]} "
                f"horizontal lines; half tones {title[0]:.2f} of the title (height {title[1]} "
                f"px), {icon[0]:.2f} of the icon; {time.monotonic() - began:.1f} s")
            for fault in faults:
                log(f"  {scale * 100:g} %: {fault}")
            failed += bool(faults)
        if 1.0 in sharpness and 2.0 in sharpness:
            (t1, i1), (t2, i2) = sharpness[1.0], sharpness[2.0]
            if t2[0] > t1[0] + 0.02 or i2[0] > i1[0] + 0.02:
                log(f"200 %: drawn at 100 % and enlarged: half tones {t2[0]:.2f} / {i2[0]:.2f} "
                    f"of the title / icon against {t1[0]:.2f} / {i1[0]:.2f} at 100 %")
                failed += 1
            if abs(t2[1] - 2 * t1[1]) > 3:
                log(f"200 %: the title is {t2[1]} px high, not twice its {t1[1]} px at 100 %")
                failed += 1
    except sp.CheckFailed as failure:
        log(f"FAILED: {failure}")
        return 1
    finally:
        screen = sp.Screen(640, 480)
        launcher.finish(screen)
        screen.stop()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    log(f"{where}: {len(scales) - failed if failed <= len(scales) else 0} of {len(scales)} "
        f"scales passed in {time.monotonic() - started:.1f} s")
    return 1 if failed else 0


def wayland_main(args):
    work = args.keep or tempfile.mkdtemp(prefix="fm-scaling-")
    os.makedirs(work, exist_ok=True)
    started = time.monotonic()
    try:
        faults = check_wayland(args.wayland, work)
    except sp.CheckFailed as failure:
        log(f"FAILED: {failure}")
        return 1
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    for fault in faults:
        log(f"  200 % on Weston: {fault}")
    log(f"on Weston at scale 2: {'failed' if faults else 'passed'} in "
        f"{time.monotonic() - started:.1f} s")
    return 1 if faults else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
