"""The window on a private X screen, and what its pixels show, for the scaling and placement
checks of the Windows build under Wine and of the Linux build on X11.

A Screen is a private Xvfb of a given size, optionally with an available area smaller than the
screen, published on the root window as a desktop's window manager publishes it
(_NET_WORKAREA, named in _NET_SUPPORTED as a window manager names it): Qt's xcb plugin and Wine's
winex11 both read it as the area without the desktop's panels (neither asks _NET_SUPPORTED).
Screenshots are read through ImageMagick into an Image of RGB triples; no Python imaging library
is needed.
"""

import array
import collections
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))
from desktop_session import _send_delete_window  # noqa: E402

TITLE = "File Manager"


class CheckFailed(Exception):
    pass


class Screen:
    """A private Xvfb without a window manager, which keeps the root window's properties when
    its last client leaves (-noreset). With `workarea` (x, y, width, height), the root
    window says that only that area is available, as a desktop with a panel says."""

    def __init__(self, width, height, workarea=None):
        self.width, self.height = width, height
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0",
                                      f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        number = self.xvfb.stdout.readline().decode().strip()
        if not number:
            raise CheckFailed("Xvfb did not start")
        self.name = f":{number}"
        self.workarea = workarea or (0, 0, width, height)
        if workarea:
            self._publish_workarea(workarea)

    def _publish_workarea(self, area):
        env = dict(os.environ, DISPLAY=self.name)
        values = ", ".join(str(v) for v in area)
        subprocess.run(["xprop", "-root", "-f", "_NET_SUPPORTED", "32a", "-set",
                        "_NET_SUPPORTED", "_NET_WORKAREA"], env=env, check=True, timeout=10)
        subprocess.run(["xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set",
                        "_NET_WORKAREA", values], env=env, check=True, timeout=10)

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env["DISPLAY"] = self.name
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def stop(self):
        self.xvfb.terminate()
        self.xvfb.wait(10)


def find_window(env, timeout=60, title=TITLE):
    """The shown window of this title, or None when none maps within the timeout."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                "^" + re.escape(title) + "$"],
                               capture_output=True, text=True, env=env, timeout=10)
        ids = found.stdout.split()
        if ids:
            return int(ids[0])
        # Short, beside the search's own time, so that a start of a tenth of a second is
        # measured to a few hundredths.
        time.sleep(0.005)
    return None


def window_rect(env, window):
    """The X window's place and size on the screen: (x, y, width, height)."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True,
                          env=env, check=True, timeout=10).stdout
    values = {}
    for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"),
                         ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                         ("w", r"Width:\s+(\d+)"), ("h", r"Height:\s+(\d+)")):
        match = re.search(pattern, info)
        if not match:
            raise CheckFailed(f"xwininfo gave no {key}: {info}")
        values[key] = int(match.group(1))
    return values["x"], values["y"], values["w"], values["h"]


def close_window(screen, window, app, timeout=30):
    _send_delete_window(screen.name, window)
    try:
        return app.wait(timeout)
    except subprocess.TimeoutExpired:
        app.kill()
        raise CheckFailed("the window did not close on WM_DELETE_WINDOW") from None


class Image:
    """An RGB screenshot: pixel(x, y) is a tuple (r, g, b). The pixels are kept as one integer
    each, so that a row or a column is compared and counted at C speed."""

    def __init__(self, path):
        raw = subprocess.run(["convert", path, "-depth", "8", "-alpha", "off", "ppm:-"],
                             capture_output=True, check=True, timeout=60).stdout
        # The PPM header: P6, width, height, maximum, each followed by one whitespace.
        fields, offset = [], 0
        while len(fields) < 4:
            while raw[offset:offset + 1].isspace():
                offset += 1
            end = offset
            while not raw[end:end + 1].isspace():
                end += 1
            fields.append(raw[offset:end])
            offset = end
        self.width, self.height = int(fields[1]), int(fields[2])
        rgb = raw[offset + 1:]
        # 0xRRGGBB per pixel, through a 4-byte array of the bytes with a zero before each pixel.
        padded = bytearray(len(rgb) // 3 * 4)
        padded[1::4], padded[2::4], padded[3::4] = rgb[0::3], rgb[1::3], rgb[2::3]
        self.pixels = array.array("I", bytes(padded))
        if sys.byteorder == "little":
            self.pixels.byteswap()
        self.path = path

    def crop(self, x0, y0, x1, y1):
        """The part of the image inside the box, as an image of its own."""
        part = Image.__new__(Image)
        part.width, part.height, part.path = x1 - x0, y1 - y0, self.path
        part.pixels = array.array("I")
        for y in range(y0, y1):
            part.pixels.extend(self.pixels[y * self.width + x0:y * self.width + x1])
        return part

    @classmethod
    def of_window(cls, env, window, path):
        subprocess.run(["import", "-window", str(window), path], env=env, check=True,
                       capture_output=True, timeout=30)
        return cls(path)

    def value(self, x, y):
        return self.pixels[y * self.width + x]

    def pixel(self, x, y):
        return unpack(self.value(x, y))

    def row_values(self, y):
        return self.pixels[y * self.width:(y + 1) * self.width]

    def column_values(self, x, y0=0, y1=None):
        y1 = self.height if y1 is None else y1
        return self.pixels[y0 * self.width + x:y1 * self.width:self.width]

    def row(self, y, x0=0, x1=None):
        return [unpack(v) for v in self.row_values(y)[x0:x1]]

    def column(self, x, y0=0, y1=None):
        return [unpack(v) for v in self.column_values(x, y0, y1)]

    def most_common(self, y0, y1):
        counts = collections.Counter(self.pixels[y0 * self.width:y1 * self.width])
        return [unpack(value) for value, _ in counts.most_common()]


def pack(colour):
    return (colour[0] << 16) | (colour[1] << 8) | colour[2]


def unpack(value):
    return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


def luminance(colour):
    r, g, b = colour
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


# ---- the grid's lines ---------------------------------------------------------------------------

def grid_lines(image, top):
    """The grid's lines below `top` (physical pixels): the background colour, the lines' colour,
    the columns of the vertical lines and the rows of the horizontal ones. A line is a column (or
    row) of which at least a quarter of the pixels below `top` are the lines' colour: the grid's
    lines run the whole height (or width) of the grid, which nothing else in the window does."""
    common = image.most_common(top, image.height)
    background, colour = common[0], common[1]
    value = pack(colour)
    columns = [x for x in range(image.width)
               if image.column_values(x, top).count(value) > (image.height - top) / 4]
    rows = [y for y in range(top, image.height)
            if image.row_values(y).count(value) > image.width / 4]
    return background, colour, columns, rows


def runs(positions):
    """Consecutive positions grouped: [(first, length), ...]."""
    groups = []
    for p in positions:
        if groups and p == groups[-1][0] + groups[-1][1]:
            groups[-1] = (groups[-1][0], groups[-1][1] + 1)
        else:
            groups.append((p, 1))
    return groups


def line_faults(image, top, expected_columns=None, expected_rows=None):
    """What is wrong with the grid's lines, as sentences; empty when each line is one pixel wide,
    in one colour, and lies on the same column (row) across every row (column) of cells."""
    background, colour, columns, rows = grid_lines(image, top)
    faults = []
    column_runs, row_runs = runs(columns), runs(rows)
    for kind, found, expected in (("vertical", column_runs, expected_columns),
                                  ("horizontal", row_runs, expected_rows)):
        wide = [r for r in found if r[1] != 1]
        if wide:
            faults.append(f"{kind} lines wider than one pixel (first pixel, width): {wide}")
        if expected is not None and len(found) != expected:
            faults.append(f"{len(found)} {kind} lines where the grid has {expected}: {found}")
    if faults:
        return faults
    # The grid's extent: where its first lines start and end.
    x_line = [x for x in range(image.width) if image.pixel(x, rows[0]) == colour]
    y_line = [y for y in range(top, image.height) if image.pixel(columns[0], y) == colour]
    x_edges = [x_line[0] - 1] + columns + [x_line[-1] + 1]
    y_edges = [y_line[0] - 1] + rows + [y_line[-1] + 1]
    x_middles = [(a + b) // 2 for a, b in zip(x_edges, x_edges[1:]) if b - a > 4]
    y_middles = [(a + b) // 2 for a, b in zip(y_edges, y_edges[1:]) if b - a > 4]
    for x in columns:
        for y in y_middles:
            if image.pixel(x, y) != colour:
                faults.append(f"the vertical line at column {x} is not there at row {y}")
            for side in (x - 1, x + 1):
                if image.pixel(side, y) != background:
                    faults.append(f"beside the vertical line at column {x}, row {y}: "
                                  f"{image.pixel(side, y)} instead of the background")
    for y in rows:
        for x in x_middles:
            if image.pixel(x, y) != colour:
                faults.append(f"the horizontal line at row {y} is not there at column {x}")
            for side in (y - 1, y + 1):
                if image.pixel(x, side) != background:
                    faults.append(f"beside the horizontal line at row {y}, column {x}: "
                                  f"{image.pixel(x, side)} instead of the background")
    return faults[:12]


# ---- edges and sharpness ------------------------------------------------------------------------

def half_tones_across(pixels, pure):
    """The pixels of a scan that are none of the pure colours: an edge between two of them that
    does not lie on a whole pixel leaves one such pixel."""
    return [i for i, p in enumerate(pixels) if p not in pure]


def ink_sharpness(image, box, background):
    """For the ink (text or icon) inside box (x0, y0, x1, y1): the share of its pixels that are a
    half tone between the background and the ink's brightest pixel, and the ink's height in
    pixels. An upscaled drawing's edges are two or more pixels of half tone; a drawing made at
    the scale has edges of at most one."""
    x0, y0, x1, y1 = box
    base = luminance(background)
    pixels = [(x, y, luminance(image.pixel(x, y)) - base) for y in range(y0, y1)
              for x in range(x0, x1)]
    peak = max(p[2] for p in pixels)
    if peak < 40:
        raise CheckFailed(f"no ink in {box}")
    ink = [p for p in pixels if p[2] > 0.15 * peak]
    half = [p for p in ink if p[2] < 0.85 * peak]
    rows = [p[1] for p in ink]
    return len(half) / len(ink), max(rows) - min(rows) + 1
