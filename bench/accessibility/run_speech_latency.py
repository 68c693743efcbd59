"""What a blind user hears after a key, and how long after it: Orca's speech timed from real keys.

    /usr/bin/python3 bench/accessibility/run_speech_latency.py <build dir> \
        [--size 10,100,1000,10000] [--repetitions 7] [--warm-ups 1] [--burst 15]
        [--burst-gap-ms 40] [--quiet-ms 1000] [--timeout 60] [--rounds 1] [--as-user]
        [--keep DIR]

For each size, build/bench/accessibility/populated_window shows the application's real window with
that many tabs and that many items (the cost benchmark's window: the middle tab active, the first
item at the top left with room to its right), on an Xvfb of its own with a private session bus, the
accessibility bus and Qt's bridge on, and Debian's Orca started before it as the accessibility
tests start it (desktop_session.ScreenReader: its own home and preferences, GSettings in memory, no
speech server, so every utterance is a `SPEECH OUTPUT: '...'` line in its debug file, which is
opened line-buffered). With --as-user, Orca runs as a user runs it instead, without its debug
output (which describes every event's source and so costs the window requests of its own, and
Orca time): only its speech log is written, a line each utterance as it is spoken, and read the
same way; the columns taken from the debug output (events, 1st ev) are then empty. Once Orca has
presented the window and fallen quiet, Tab presses bring the
keyboard to the tab strip, and four steps are measured, in this order:

  switch  Ctrl+Tab in the tab strip; until Orca says the next tab's title ("Tab K").
  grid    Tab from the tab strip into the grid; until Orca says the active item's name
          ("Item N"), also where the item is out of view. Shift+Tab back to the strip between
          repetitions, untimed.
  move    Right or Left, alternately, on the first item (top left, made the active one by Ctrl+Up
          presses, untimed), which moves one cell; until Orca says its new place ("列 N、行 M").
  held    Right and Left alternately on the same item, --burst presses --burst-gap-ms apart (a
          held arrow key that cannot run the item off); from the last press until the last
          utterance before Orca falls quiet (below).

How the times are taken. Keys are sent by this process through libXtst (XTestFakeKeyEvent, as
xdotool sends them): a modifier goes down 30 ms before its key; the timed key's press is followed
by XSync, so the X server has taken it when the call returns, and its release comes 20 ms later. A
step starts at the monotonic clock read just before the timed key's press (the XSync round trip is
in the figure; the longest is printed for each size). A thread follows Orca's debug file (inotify;
a 2 ms poll where inotify cannot be had) and stamps each complete line with the monotonic clock
when it has read it; a step ends at the stamp of the first utterance written after the press that
names what the step waits for. A figure so covers: the X server delivering the key; Qt handing the
key to the AT-SPI registry and Orca's keyboard listener and waiting for their answer before the
widget sees it; the window's own work; the bridge's events on the bus; Orca's handling of them,
with the requests it sends back to the window and its own debug logging at every level (as the
tests run it); the write of the line; and this reader's wake-up (which is in `lag max`, below). No
speech synthesizer is in it: there is none. Quiet is --quiet-ms in which Orca wrote nothing and
neither Orca nor the window used more than a clock tick of CPU (Orca waiting on the window's answer
writes nothing either); every step starts from quiet and ends with it, and --warm-ups untimed steps
of each kind come first.

Line-buffered writes are checked, not assumed: each line carries Orca's own timestamp (its wall
clock when it wrote the line), and `lag max` is the largest difference, over every utterance of the
step, between the moment the line was read here and that timestamp. Through a block buffer the
lines would reach the file only once 8 KB had gathered, keys or seconds late; the script says so
when a lag passes 100 ms. `events` counts the object events Orca noted it heard during the step
(until it fell quiet): what the window sent it; `1st ev` is the time from the press until Orca's
main loop took in the first of them (after it, the figure is Orca's handling of them, with its
requests back to the window), and for the held key `last ev` the time from the last press until it
took in the last. `echo` is the time to Orca's echo of a plain Tab ("tab"), which it says before
the window has answered; arrows are not echoed.

Each size is a session of its own (a new Xvfb, buses, Orca and window); --rounds N runs N sessions
at each size, the sizes taken in turn, and pools their repetitions: one session can be slower than
another in every step alike, by more than the sizes differ, so a comparison of two builds wants a
few. The tables give, per step and size, the number of repetitions, their median, minimum and
maximum, the ratio of the median to the first size's, and the utterances that matched; for the
held key also the utterances per burst, those said before the last press, the time from the first
press to the first utterance, and how many bursts ended on an utterance of the place the item
ended at. Each repetition, with everything Orca said in it, each session's medians and the load
averages before and after it are printed as they come. --keep keeps each session's folder (Orca's
debug file, the program's, Orca's, the buses' and Xvfb's logs).
Run it with /usr/bin/python3 (python3-gi, gir1.2-atspi-2.0); needs xvfb, dbus-daemon,
at-spi2-core, libxtst6 and orca.
"""
import argparse
import ctypes
import ctypes.util
import datetime
import os
import re
import select
import shutil
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "accessibility"))
import desktop_session  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import request_costs  # noqa: E402
import run_screen_reader_cost  # noqa: E402

WINDOW_TITLE = run_screen_reader_cost.WINDOW_TITLE
STEPS = {
    "grid": "Entering the grid: Tab from the tab strip, until Orca names the active item",
    "move": "An item's move: an arrow on the grid's active item, until its new place",
    "switch": "A tab switch: Ctrl+Tab in the tab strip, until the next tab's title",
    "held": "A held arrow key: from the last press until Orca's last utterance",
}
MODIFIER_LEAD = 0.030
KEY_HOLD = 0.020
LATE_LINE = 0.100
# What Orca says for the key itself, before the window has answered.
ECHOES = {"tab"}

# Orca's timestamp at the start of a line: its debug file's time of day, or its speech log's date
# and time to the millisecond.
_STAMP = re.compile(r"^(?:\d{4}-\d\d-\d\d )?(\d\d):(\d\d):(\d\d)([.,]\d+) - ")
_PAGE_TAB = re.compile(r"^Tab (\d+) page tab")
_ITEM = re.compile(r"^Item \d+")
# Orca's note of each object event it hears, before it decides what to do with it.
_HEARD = re.compile(r" - EVENT MANAGER: \S+ for ")
_PLACE = re.compile(r"列 (\d+)、行 (\d+)(?!\d)")


class XKeyboard:
    """Real key presses through the XTest extension of one X display."""

    def __init__(self, display_name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [
            ctypes.POINTER(ctypes.c_int)] * 4
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise desktop_session.SessionError(f"cannot open the X display {display_name}")
        numbers = [ctypes.c_int() for _ in range(4)]
        if not self.xtst.XTestQueryExtension(self.display, *map(ctypes.byref, numbers)):
            raise desktop_session.SessionError("the X server has no XTest extension")
        self.codes = {}
        # The longest time a timed press took to reach the server, XSync's answer included.
        self.longest_send = 0.0

    def _code(self, name):
        if name not in self.codes:
            code = self.x11.XKeysymToKeycode(self.display,
                                             self.x11.XStringToKeysym(name.encode()))
            if not code:
                raise desktop_session.SessionError(f"no key for {name!r}")
            self.codes[name] = code
        return self.codes[name]

    def _event(self, name, down):
        self.xtst.XTestFakeKeyEvent(self.display, self._code(name), 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)

    def press(self, key, modifiers=()):
        """Presses and releases `key` (an X keysym name) with the modifiers held; returns the
        monotonic clock just before the key went down."""
        for modifier in modifiers:
            self._event(modifier, True)
        if modifiers:
            time.sleep(MODIFIER_LEAD)
        pressed = time.monotonic()
        self._event(key, True)
        self.longest_send = max(self.longest_send, time.monotonic() - pressed)
        time.sleep(KEY_HOLD)
        self._event(key, False)
        for modifier in reversed(modifiers):
            self._event(modifier, False)
        return pressed

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None


class Line:
    __slots__ = ("text", "read_at", "read_wall", "written_wall", "speech", "event")

    def __init__(self, text, read_at, read_wall):
        self.text, self.read_at, self.read_wall = text, read_at, read_wall
        stamp = _STAMP.match(text)
        self.written_wall = None
        if stamp:
            self.written_wall = (int(stamp.group(1)) * 3600 + int(stamp.group(2)) * 60
                                 + float(stamp.group(3) + "." + stamp.group(4)[1:]))
        spoken = desktop_session._SPEECH_LINE.search(text)
        self.speech = spoken.group("text") if spoken else None
        self.event = self.speech is None and bool(_HEARD.search(text))

    def lag(self):
        """Seconds from Orca's timestamp on the line to the moment it was read, or None."""
        if self.written_wall is None:
            return None
        local = datetime.datetime.fromtimestamp(self.read_wall)
        read = local.hour * 3600 + local.minute * 60 + local.second + local.microsecond / 1e6
        return (read - self.written_wall + 43200) % 86400 - 43200


class DebugFileReader(threading.Thread):
    """Follows a growing file from its current end and stamps each complete line when read."""

    IN_MODIFY = 0x2
    IN_NONBLOCK = 0o4000
    IN_CLOEXEC = 0o2000000

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path = path
        self.lines = []
        self.last_write = time.monotonic()
        self.condition = threading.Condition()
        self.stopping = False
        self.notify_fd = self._inotify(path)
        self.file = open(path, "rb")
        self.file.seek(0, os.SEEK_END)
        self.pending = b""

    @classmethod
    def _inotify(cls, path):
        try:
            libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
            fd = libc.inotify_init1(cls.IN_NONBLOCK | cls.IN_CLOEXEC)
            if fd < 0:
                return None
            if libc.inotify_add_watch(fd, path.encode(), cls.IN_MODIFY) < 0:
                os.close(fd)
                return None
            return fd
        except (OSError, AttributeError):
            return None

    def uses_inotify(self):
        return self.notify_fd is not None

    def run(self):
        while not self.stopping:
            if self.notify_fd is not None:
                if select.select([self.notify_fd], [], [], 0.05)[0]:
                    try:
                        while os.read(self.notify_fd, 4096):
                            pass
                    except BlockingIOError:
                        pass
            else:
                time.sleep(0.002)
            self._take()

    def _take(self):
        data = self.file.read()
        if not data:
            return
        now, wall = time.monotonic(), time.time()
        data = self.pending + data
        end = data.rfind(b"\n") + 1
        self.pending = data[end:]
        if not end:
            return
        lines = [Line(text, now, wall)
                 for text in data[:end].decode("utf-8", errors="replace").split("\n")[:-1]]
        with self.condition:
            self.lines.extend(lines)
            self.last_write = now
            self.condition.notify_all()

    def count(self):
        with self.condition:
            return len(self.lines)

    def utterances(self, start, end=None):
        with self.condition:
            return [line for line in self.lines[start:end] if line.speech is not None]

    def events(self, start, end=None):
        """The lines in which Orca noted an object event it heard."""
        with self.condition:
            return [line for line in self.lines[start:end] if line.event]

    def wait_for(self, start, match, timeout):
        """The first utterance from line `start` on that `match` accepts, or None at the
        timeout."""
        deadline = time.monotonic() + timeout
        seen = start
        with self.condition:
            while True:
                for index in range(seen, len(self.lines)):
                    line = self.lines[index]
                    if line.speech is not None and match(line.speech):
                        return line
                seen = len(self.lines)
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.condition.wait(min(left, 0.05))

    def wait_quiet(self, quiet, timeout, processes=None):
        """Waits until nothing has been written for `quiet` seconds, counted from now at the
        earliest, and, given `processes` (a ProcessorTime), none of them has used more than a
        clock tick in those seconds; False when that has not happened within the timeout."""
        deadline = time.monotonic() + timeout
        since = time.monotonic()
        while True:
            if processes is not None:
                processes.sample()
            with self.condition:
                last = max(self.last_write, since)
            now = time.monotonic()
            if now - last >= quiet and (processes is None or processes.idle_since(now - quiet)):
                return True
            if now > deadline:
                return False
            time.sleep(min(max(quiet - (now - last), 0.0) + 0.001, 0.05))

    def stop(self):
        self.stopping = True
        self.join(timeout=2)
        self.file.close()
        if self.notify_fd is not None:
            os.close(self.notify_fd)


class ProcessorTime:
    """The CPU time of a few processes over time, sampled whenever asked."""

    TICK = 1 / os.sysconf("SC_CLK_TCK")

    def __init__(self, pids):
        self.pids = pids
        self.samples = []

    def _now(self):
        total = []
        for pid in self.pids:
            try:
                total.append(request_costs.cpu_seconds(pid))
            except (OSError, IndexError, ValueError):
                total.append(0.0)
        return total

    def sample(self):
        now = time.monotonic()
        self.samples.append((now, self._now()))
        # A quiet period looks back a few seconds at most.
        while len(self.samples) > 2 and self.samples[1][0] < now - 30:
            self.samples.pop(0)

    def idle_since(self, since):
        """Whether no process used more than one clock tick from `since` to the last sample
        (the first sample taken at `since` or after stands for `since`)."""
        then = next((cpu for at, cpu in self.samples if at >= since), None)
        if then is None or self.samples[0][0] > since:
            return False
        now = self.samples[-1][1]
        return all(b - a <= self.TICK * 1.5 for a, b in zip(then, now))


class Sample:
    def __init__(self, ms, said, matched=None, lag_ms=None, echo_ms=None, events=0,
                 event_ms=None, extra=None):
        self.ms, self.said, self.matched = ms, said, matched
        self.lag_ms, self.echo_ms, self.events, self.event_ms = lag_ms, echo_ms, events, event_ms
        self.extra = extra or {}


class Window:
    """The populated window at one size, with Orca listening and the keyboard in hand."""

    def __init__(self, binary, size, folder, args):
        self.args, self.size, self.folder = args, size, folder
        self.processes = desktop_session._Processes(folder)
        self.keyboard = self.reader = None
        try:
            self._start(binary)
        except BaseException:
            self.end()
            raise

    def _start(self, binary):
        env = run_screen_reader_cost._environment(self.processes, "c")
        env.pop("FM_COST_A11Y_BUS", None)
        self.orca = desktop_session.ScreenReader(self.processes, env, self.folder, timeout=120,
                                                 debug=not self.args.as_user)
        shown = os.path.join(self.folder, "shown")
        self.program = self.processes.spawn(
            [binary], dict(env, FM_COST_SIZE=str(self.size), FM_COST_SHOWN=shown), "program.log")
        run_screen_reader_cost._wait_for(lambda: os.path.exists(shown), 600, "the window",
                                         self.program)
        said = self.orca.wait_until_said(WINDOW_TITLE, timeout=120)
        if WINDOW_TITLE not in "\n".join(said):
            raise desktop_session.SessionError("Orca never presented the window:\n"
                                               + "\n".join(self.orca.spoken()))
        self.orca.settle(quiet=2.0, timeout=120)
        self.keyboard = XKeyboard(env["DISPLAY"])
        self.cpu = ProcessorTime([self.orca.process.pid, self.program.pid])
        self.reader = DebugFileReader(self.orca.debug_file)
        self.reader.start()

    def end(self):
        if self.reader:
            self.reader.stop()
        if self.keyboard:
            self.keyboard.close()
        self.processes.end()

    def check_alive(self):
        for process, what in ((self.program, "the window"), (self.orca.process, "Orca")):
            if process.poll() is not None:
                raise desktop_session.SessionError(f"{what} exited with {process.returncode}")

    def settle(self):
        """Waits until Orca has written nothing for the quiet period and neither Orca nor the
        window used more than a clock tick of CPU in it: a reader that waits on the window's
        answer writes nothing either, and without the debug output Orca writes only what it
        says."""
        if not self.reader.wait_quiet(self.args.quiet_ms / 1000, self.args.timeout, self.cpu):
            raise desktop_session.SessionError(
                f"Orca and the window did not fall quiet within {self.args.timeout} s")

    def _events(self, start):
        """The object events Orca noted it heard from line `start` on; None without its debug
        output, where it notes none."""
        return None if self.args.as_user else self.reader.events(start)

    def press(self, key, match, what, modifiers=()):
        """One timed key from quiet: the sample for the first utterance `match` accepts, with
        everything said until Orca is quiet again."""
        self.check_alive()
        self.settle()
        start = self.reader.count()
        pressed = self.keyboard.press(key, modifiers)
        line = self.reader.wait_for(start, match, self.args.timeout)
        if line is None:
            self.check_alive()
            self.settle()
            said = [u.speech for u in self.reader.utterances(start)]
            raise desktop_session.SessionError(f"{what}: Orca never said it within "
                                               f"{self.args.timeout} s; it said {said}")
        self.settle()
        said = self.reader.utterances(start)
        # A modifier's echo comes before the key: only a plain key's echo says when Orca had it.
        echo = None if modifiers else next(
            (u for u in said if u.speech.strip() in ECHOES and pressed <= u.read_at), None)
        lag = _largest_lag(said)
        events = self._events(start)
        return Sample((line.read_at - pressed) * 1000, [u.speech for u in said], line.speech,
                      None if lag is None else lag * 1000,
                      None if echo is None else (echo.read_at - pressed) * 1000,
                      None if events is None else len(events),
                      (events[0].read_at - pressed) * 1000 if events else None)

    def burst(self, keys, gap):
        """Presses `keys` `gap` seconds apart (from press to press); the sample is the time from
        the last press to the last utterance before Orca fell quiet, with how many utterances
        came while the keys were still going and the time from the first press to the first."""
        self.check_alive()
        self.settle()
        start = self.reader.count()
        first = at = time.monotonic()
        pressed = None
        for index, key in enumerate(keys):
            time.sleep(max(0.0, at - time.monotonic()))
            pressed = self.keyboard.press(key)
            first = pressed if index == 0 else first
            at = pressed + gap
        self.settle()
        said = self.reader.utterances(start)
        after = [u for u in said if u.read_at >= pressed]
        last = after[-1] if after else None
        lag = _largest_lag(said)
        events = self._events(start)
        return Sample(None if last is None else (last.read_at - pressed) * 1000,
                      [u.speech for u in said], None if last is None else last.speech,
                      None if lag is None else lag * 1000,
                      events=None if events is None else len(events),
                      event_ms=(events[-1].read_at - pressed) * 1000 if events else None,
                      extra={"utterances": len(said), "during": len(said) - len(after),
                             "first_ms": round((said[0].read_at - first) * 1000, 1)
                             if said else None})


def _largest_lag(lines):
    lags = [lag for lag in (line.lag() for line in lines) if lag is not None]
    return max(lags) if lags else None


def _is_page_tab(text):
    return bool(_PAGE_TAB.match(text))


def _place_of(said):
    """(column, row) of the last place in the utterances."""
    for text in reversed(said):
        found = _PLACE.search(text)
        if found:
            return int(found.group(1)), int(found.group(2))
    return None


def _tab_number(said):
    for text in reversed(said):
        found = _PAGE_TAB.match(text)
        if found:
            return int(found.group(1))
    return None


def measure_size(binary, size, args, folder):
    """All four steps at one size; returns {step: [Sample]} and the load averages."""
    results = {step: [] for step in STEPS}
    loads = [os.getloadavg()]
    window = Window(binary, size, folder, args)
    try:
        reps = args.repetitions
        follower = "inotify" if window.reader.uses_inotify() else "a 2 ms poll"
        output = "speech log" if args.as_user else "debug file"
        print(f"   Orca's {output} followed by {follower}", flush=True)
        # Into the tab strip from wherever the window put the keyboard.
        for _ in range(30):
            sample = window.press("Tab", lambda text: True, "a Tab press")
            tab = _tab_number(sample.said)
            if tab is not None:
                break
        else:
            raise desktop_session.SessionError("Tab never reached the tab strip")
        print(f"   the strip: {sample.said}", flush=True)

        # A tab switch: the next tab after the one in focus, the first after the last.
        for rep in range(args.warm_ups + reps):
            expected = tab % size + 1
            pattern = re.compile(rf"^Tab {expected}(?!\d)")
            sample = window.press("Tab", lambda text, p=pattern: bool(p.match(text)),
                                  f"Ctrl+Tab to Tab {expected}", modifiers=("Control_L",))
            tab = expected
            _record(results, "switch", sample, rep >= args.warm_ups, size)

        # Entering the grid, and Shift+Tab back to the strip.
        for rep in range(args.warm_ups + reps):
            sample = window.press("Tab", lambda text: bool(_ITEM.match(text)),
                                  "Tab into the grid")
            _record(results, "grid", sample, rep >= args.warm_ups, size)
            back = window.press("Tab", _is_page_tab, "Shift+Tab back to the strip",
                                modifiers=("Shift_L",))
            if _tab_number(back.said) != tab:
                raise desktop_session.SessionError(f"Shift+Tab came back to {back.said}, "
                                                   f"not Tab {tab}")

        # The first item (top left, free to its right) becomes the active one.
        sample = window.press("Tab", lambda text: bool(_ITEM.match(text)),
                              "Tab into the grid")
        place = None
        for _ in range(50):
            if any(text.rstrip(". ") == "Item 1" for text in sample.said):
                place = _place_of(sample.said)
                break
            sample = window.press("Up", lambda text: True, "Ctrl+Up", modifiers=("Control_L",))
            if not any(_ITEM.match(text) for text in sample.said):
                break
        if place is None:
            raise desktop_session.SessionError(f"Ctrl+Up never reached Item 1: {sample.said}")
        print(f"   the first item: {sample.said}", flush=True)

        # An item's move, one cell right and back.
        column, row = place
        for rep in range(args.warm_ups + reps):
            key, column = ("Right", column + 1) if rep % 2 == 0 else ("Left", column - 1)
            pattern = re.compile(rf"列 {column}、行 {row}(?!\d)")
            sample = window.press(key, lambda text, p=pattern: bool(p.search(text)),
                                  f"{key} to 列 {column}、行 {row}")
            _record(results, "move", sample, rep >= args.warm_ups, size)

        # A held arrow key, alternating so the item stays where it can move: each burst starts
        # toward the other column, and an odd count leaves it there.
        for rep in range(args.warm_ups + reps):
            keys = []
            for _ in range(args.burst):
                key, column = (("Right", column + 1) if column == place[0]
                               else ("Left", column - 1))
                keys.append(key)
            sample = window.burst(keys, args.burst_gap_ms / 1000)
            final = _place_of([sample.matched] if sample.matched else [])
            sample.extra["ends_at_place"] = final == (column, row)
            _record(results, "held", sample, rep >= args.warm_ups, size)
        window.check_alive()
        print(f"   the longest timed press took {window.keyboard.longest_send * 1000:.2f} ms to "
              "reach the X server", flush=True)
    finally:
        loads.append(os.getloadavg())
        window.end()
    return results, loads


def _record(results, step, sample, timed, size):
    mark = "" if timed else " (untimed)"
    figure = "-" if sample.ms is None else f"{sample.ms:8.1f} ms"
    lag = "" if sample.lag_ms is None else f"  lag {sample.lag_ms:.1f} ms"
    echo = "" if sample.echo_ms is None else f"  echo {sample.echo_ms:.1f} ms"
    echo += "" if sample.events is None else f"  events {sample.events}"
    if sample.event_ms is not None:
        echo += f" ({'last' if step == 'held' else 'first'} at {sample.event_ms:.1f} ms)"
    extra = "".join(f"  {k} {v}" for k, v in sample.extra.items())
    print(f"   {step:6} {figure}{lag}{echo}{extra}{mark}: {sample.matched!r}  said {sample.said}",
          flush=True)
    if sample.lag_ms is not None and sample.lag_ms > LATE_LINE * 1000:
        print(f"   !! {step} at {size}: the line was read {sample.lag_ms:.0f} ms after Orca "
              "wrote it: its output is not written line by line, the figures are not to be trusted",
              flush=True)
    if timed:
        results[step].append(sample)


def _figures(samples, key):
    return [getattr(sample, key) for sample in samples if getattr(sample, key) is not None]


def _matched(samples, shown=3):
    counts = {}
    for sample in samples:
        counts[sample.matched] = counts.get(sample.matched, 0) + 1
    texts = [f"{text!r} x{count}" for text, count in counts.items()]
    more = f" and {len(texts) - shown} more" if len(texts) > shown else ""
    return ", ".join(texts[:shown]) + more


def _median(values, form):
    values = [value for value in values if value is not None]
    width = int(form.split(".")[0] or 0)
    return format(statistics.median(values), form) if values else "-".rjust(width)


def print_tables(by_size, args):
    sizes = list(by_size)
    for step, title in STEPS.items():
        held = step == "held"
        print(f"\n{title}\n(ms; median of the n repetitions, {args.repetitions} in each of "
              f"{args.rounds} session(s), min, max, ratio of the median to size {sizes[0]}'s)")
        print(f"{'size':>7} {'n':>3} {'median':>8} {'min':>8} {'max':>8} {'ratio':>6} "
              f"{'lag max':>8} "
              f"{'events':>6} {'last ev' if held else '1st ev':>7} "
              + (f"{'said':>5} {'during':>6} {'first':>7} {'ended':>6}" if held
                 else f"{'echo':>6}") + "  matched")
        base = None
        for size in sizes:
            samples = by_size[size][step]
            ms = _figures(samples, "ms")
            if not ms:
                print(f"{size:>7} {'-':>8}  (no figure)")
                continue
            median = statistics.median(ms)
            base = median if base is None else base
            lags = _figures(samples, "lag_ms")
            row = (f"{size:>7} {len(ms):3} {median:8.1f} {min(ms):8.1f} {max(ms):8.1f} "
                   f"{median / base:6.2f} "
                   f"{max(lags) if lags else float('nan'):8.1f} "
                   f"{_median(_figures(samples, 'events'), '6.0f')} "
                   f"{_median(_figures(samples, 'event_ms'), '7.1f')} ")
            if held:
                extra = [sample.extra for sample in samples]
                ended = sum(1 for e in extra if e["ends_at_place"])
                row += (f"{_median((e['utterances'] for e in extra), '5.0f')} "
                        f"{_median((e['during'] for e in extra), '6.0f')} "
                        f"{_median((e['first_ms'] for e in extra), '7.1f')} "
                        f"{f'{ended}/{len(samples)}':>6}")
            else:
                row += _median(_figures(samples, "echo_ms"), "6.1f").rjust(6)
            print(f"{row}  {_matched(samples)}")
    print("\nlag max: the longest time from Orca's own timestamp on an utterance of the step to "
          "its reading here (line-buffered writes keep it near 0); events: object events Orca "
          "heard in the step (median); 1st ev: ms from the press until Orca took in the first "
          "of them (last ev: from the last press until the last); echo: median time to Orca's "
          "echo of the key itself")
    print(f"held: said, the utterances in a burst of {args.burst} (median); during, those before "
          "the last press; first, ms from the first press to the first utterance; ended, bursts "
          "whose last utterance named the place where the item ended")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="the build directory")
    parser.add_argument("--size", default="10,100,1000,10000",
                        help="tabs, and items, in the window; several separated by commas")
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--warm-ups", type=int, default=1, help="untimed steps of each kind first")
    parser.add_argument("--burst", type=int, default=15, help="presses of the held arrow key")
    parser.add_argument("--burst-gap-ms", type=float, default=40.0)
    parser.add_argument("--quiet-ms", type=int, default=1000,
                        help="Orca has written nothing for this long: it is done")
    parser.add_argument("--timeout", type=float, default=60.0,
                        help="seconds to wait for an utterance, or for Orca to fall quiet")
    parser.add_argument("--rounds", type=int, default=1,
                        help="sessions at each size, the sizes taken in turn, pooled in the tables")
    parser.add_argument("--as-user", action="store_true",
                        help="run Orca as a user runs it, without its debug output; only its "
                             "speech log is read")
    parser.add_argument("--keep", help="keep each session's folder under this directory")
    args = parser.parse_args()
    binary = os.path.join(os.path.abspath(args.build), "bench", "accessibility",
                          "populated_window")
    if not os.access(binary, os.X_OK):
        sys.exit(f"{binary} is not built")

    sizes = [int(value) for value in args.size.split(",")]
    by_size = {size: {step: [] for step in STEPS} for size in sizes}
    # One session can be slower than the next in every step alike; sessions taken in turn keep
    # that from looking like a difference between sizes.
    for round_ in range(1, args.rounds + 1):
        for size in sizes:
            name = f"speech-{size}-{round_}-"
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                folder = tempfile.mkdtemp(prefix=name, dir=args.keep)
            else:
                folder = tempfile.mkdtemp(prefix="fm-" + name)
            print(f"== {size} tabs and items, session {round_} of {args.rounds} ({folder})",
                  flush=True)
            try:
                results, loads = measure_size(binary, size, args, folder)
            finally:
                if not args.keep:
                    shutil.rmtree(folder, ignore_errors=True)
            print("   load average before %.2f %.2f %.2f, after %.2f %.2f %.2f (%d cores)"
                  % (*loads[0], *loads[1], os.cpu_count()), flush=True)
            print("   medians (ms): " + ", ".join(
                f"{step} {_median(_figures(results[step], 'ms'), '.1f')}" for step in STEPS),
                flush=True)
            for step in STEPS:
                by_size[size][step].extend(results[step])
    print_tables(by_size, args)


if __name__ == "__main__":
    main()
