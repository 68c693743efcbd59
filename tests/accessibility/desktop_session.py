"""The application on a private X server, read the way a screen reader reads it.

A session is a private D-Bus session bus with the AT-SPI accessibility bus, a private Xvfb
display, and the application on it with Qt's accessibility bridge on. Input is real X input
(XTest through xdotool); inspection is the AT-SPI tree (gi.repository.Atspi). Every process is
started as a session leader and ended by its id, with its process group.

A session can also run Debian's screen reader, Orca, on the same buses and display, before the
application starts, as a user's desktop does: it writes every utterance into its debug file, which
ScreenReader reads.

Needs Debian's python3-gi and gir1.2-atspi-2.0 (and orca for a screen reader), so run it with
/usr/bin/python3.
"""
import atexit
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


class SessionError(RuntimeError):
    pass


def _read_line(fd, timeout, what):
    data, end = b"", time.monotonic() + timeout
    while b"\n" not in data:
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise SessionError(f"timed out waiting for {what}")
        chunk = os.read(fd, 4096)
        if not chunk:
            raise SessionError(f"{what}: the process closed the pipe")
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


class _Processes:
    """Processes started as session leaders, ended together by id (with their groups)."""

    def __init__(self, folder):
        self.folder, self.started = folder, []

    def spawn(self, argv, env, log, pass_fds=()):
        out = open(os.path.join(self.folder, log), "wb")
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.STDOUT, pass_fds=pass_fds,
                                   start_new_session=True)
        out.close()
        self.started.append(process)
        return process

    def spawn_reading(self, argv, env, log, what):
        """Starts argv with a pipe it gets as {fd}; returns the first line written to it."""
        read_end, write_end = os.pipe()
        try:
            self.spawn([a.format(fd=write_end) for a in argv], env, log, pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            return _read_line(read_end, 20, what)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def end(self):
        # A bus-activated service double-forks but stays in its starter's process group.
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for process in reversed(self.started):
                try:
                    os.killpg(process.pid, sig)
                except (ProcessLookupError, PermissionError):
                    pass
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline and any(p.poll() is None for p in self.started):
                time.sleep(0.05)
        self.started = []


class Node:
    """One accessible object as AT-SPI shows it."""

    def __init__(self, acc):
        self.acc = acc

    name = property(lambda self: self.acc.get_name() or "")
    role = property(lambda self: self.acc.get_role_name() or "")
    description = property(lambda self: self.acc.get_description() or "")

    @property
    def states(self):
        return {state.value_nick for state in self.acc.get_state_set().get_states()}

    @property
    def extents(self):
        if self.acc.get_component_iface() is None:
            return None
        r = Atspi.Component.get_extents(self.acc, Atspi.CoordType.SCREEN)
        return (r.x, r.y, r.width, r.height)

    @property
    def center(self):
        x, y, w, h = self.extents or (0, 0, 0, 0)
        if w <= 0 or h <= 0:
            raise SessionError(f"{self} has no extents on screen")
        return (x + w // 2, y + h // 2)

    @property
    def children(self):
        found = []
        for index in range(self.acc.get_child_count()):
            child = self.acc.get_child_at_index(index)
            if child is not None:
                found.append(Node(child))
        return found

    @property
    def value(self):
        """(current, minimum, maximum), or None without a value."""
        if self.acc.get_value_iface() is None:
            return None
        return (Atspi.Value.get_current_value(self.acc), Atspi.Value.get_minimum_value(self.acc),
                Atspi.Value.get_maximum_value(self.acc))

    @property
    def actions(self):
        if self.acc.get_action_iface() is None:
            return []
        return [Atspi.Action.get_action_name(self.acc, i)
                for i in range(Atspi.Action.get_n_actions(self.acc))]

    def __repr__(self):
        return f"<{self.role} {self.name!r}>"


class _Bus:
    """The private session bus and the accessibility bus: one per test process, since
    libatspi cannot move to another bus once it is connected."""

    instance = None

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="fm-a11y-bus-")
        self.processes = _Processes(self.folder)
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY",
                            "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER")}
        env["XDG_RUNTIME_DIR"] = runtime
        try:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.processes.spawn_reading(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
                env, "dbus.log", "the session bus address")
            # Starts the accessibility bus through bus activation; the application finds it the
            # same way (given AT_SPI_BUS_ADDRESS itself, Qt 6.4 connects but never registers).
            reply = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                env=env, capture_output=True, text=True, timeout=30)
            if reply.returncode != 0 or "unix:" not in reply.stdout:
                raise SessionError(f"no accessibility bus (at-spi2-core): {reply.stderr}")
        except BaseException:
            self.end()
            raise
        self.env = env
        os.environ["AT_SPI_BUS_ADDRESS"] = reply.stdout.strip()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
        Atspi.init()
        Atspi.set_timeout(5000, 20000)
        atexit.register(self.end)

    @classmethod
    def get(cls):
        if cls.instance is None:
            cls.instance = _Bus()
        return cls.instance

    def end(self):
        self.processes.end()
        shutil.rmtree(self.folder, ignore_errors=True)


# Debian's own launcher of Orca, run with three changes that a test beside other sessions needs:
# the launcher refuses to start while any Orca of the same user runs, on whatever bus (every test
# session has buses of its own); it renames its process "orca", which another session's
# `orca --replace` kills by that name; and Orca writes its debug file through a block buffer, which
# would hold utterances back from a reader for many events. With `--speech-log FILE` (ours, taken
# off the arguments before Orca reads them) every utterance also goes, a line each as it is spoken,
# into FILE through the "speech" log that Orca keeps for its own regression tests (logger.py,
# speech.py): so Orca can run as a user runs it, without its debug output, and still be heard.
_ORCA_LAUNCHER = r"""
import builtins, logging, sys
arguments = sys.argv[1:]
if "--speech-log" in arguments:
    at = arguments.index("--speech-log")
    handler = logging.FileHandler(arguments[at + 1], mode="w", encoding="utf-8")
    handler.setFormatter(logging.Formatter("%(asctime)s - %(message)s"))
    logging.getLogger("speech").addHandler(handler)
    logging.getLogger("speech").setLevel(logging.INFO)
    del arguments[at:at + 2]
launcher = {"__name__": "orca_launcher", "__file__": "/usr/bin/orca"}
with open("/usr/bin/orca", encoding="utf-8") as source:
    exec(compile(source.read(), "/usr/bin/orca", "exec"), launcher)
launcher["otherOrcas"] = lambda: []
launcher["setProcessName"] = lambda name: False
launcher["open"] = lambda *args, **kwargs: builtins.open(*args, buffering=1, **kwargs)
sys.argv = ["orca"] + arguments
sys.exit(launcher["main"]())
"""

# One utterance in Orca's debug file: the text, then an optional voice name and the voice.
_SPEECH_LINE = re.compile(r" - SPEECH OUTPUT: '(?P<text>.*)'(?: voice=\S+)?\s*(?:\{.*\})?$")


class ScreenReader:
    """Orca with its default settings, speaking into its debug file instead of a speech server.

    Its preferences, configuration and data live in a home of their own, GSettings in memory, and
    the speech server's address leads nowhere (with nothing to start in its place), so Orca never
    waits on audio and logs each utterance as a `SPEECH OUTPUT: '…'` line. It finds the
    accessibility bus through the session bus, as the application does.
    """

    def __init__(self, processes, env, folder, timeout=40.0, debug=True):
        """With `debug` (the tests), Orca writes its whole debug output, utterances included,
        into its debug file. Without it Orca runs as a user runs it, without a debug file, whose
        output costs the application many requests of its own (Orca describes each event's
        source, its path of indices, relations, actions and attributes there); only its
        utterances are written, into the speech log, read here the same way."""
        home = os.path.join(folder, "orca-home")
        for sub in ("", "config", "data", "cache"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        orca_env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                        XDG_DATA_HOME=os.path.join(home, "data"),
                        XDG_CACHE_HOME=os.path.join(home, "cache"), GSETTINGS_BACKEND="memory",
                        SPEECHD_ADDRESS="unix_socket:" + os.path.join(folder, "no-speechd.sock"),
                        SPEECHD_CMD="/bin/false")
        if debug:
            self.debug_file = os.path.join(folder, "orca-debug.txt")
            output = ["--debug-file", self.debug_file]
            # Its main loop runs, with every listener registered, once it says so.
            started = "ORCA: Startup complete notification made"
        else:
            self.debug_file = os.path.join(folder, "orca-speech.txt")
            output = ["--speech-log", self.debug_file]
            # Said as Orca finishes starting, just before its main loop runs.
            started = "SPEECH OUTPUT: 'Screen reader on.'"
        self.process = processes.spawn(
            ["/usr/bin/python3", "-c", _ORCA_LAUNCHER, *output,
             "--user-prefs", os.path.join(home, "data", "orca")], orca_env, "orca.log")
        self.folder, self.position = folder, 0
        self._wait(lambda: started in self._read_all(), timeout, "Orca to start")
        self.position = os.path.getsize(self.debug_file)

    def _read_all(self):
        try:
            with open(self.debug_file, encoding="utf-8", errors="replace") as debug:
                return debug.read()
        except OSError:
            return ""

    def _read_from(self, position):
        with open(self.debug_file, "rb") as debug:
            debug.seek(position)
            data = debug.read()
        # Only whole lines: Orca may be halfway through one.
        end = data.rfind(b"\n") + 1
        return data[:end].decode("utf-8", errors="replace"), position + end

    def _wait(self, probe, timeout, what):
        deadline = time.monotonic() + timeout
        while not probe():
            if self.process.poll() is not None:
                raise SessionError(f"Orca exited with {self.process.returncode}:\n"
                                   + self.log()[-3000:])
            if time.monotonic() > deadline:
                raise SessionError(f"timed out after {timeout} s waiting for {what}")
            time.sleep(0.05)

    def log(self):
        try:
            with open(os.path.join(self.folder, "orca.log"), encoding="utf-8",
                      errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def mark(self):
        """From here on: what Orca says after this moment."""
        self.position = os.path.getsize(self.debug_file)

    def spoken(self):
        """The utterances since the last mark, in order."""
        text, _ = self._read_from(self.position)
        return [m.group("text") for m in map(_SPEECH_LINE.search, text.splitlines()) if m]

    def wait_until_said(self, *parts, timeout=6.0):
        """Waits until every part occurs in what Orca said since the mark (one moment is often
        several utterances: the container, the object, its text); returns the utterances, also
        when that never happens, for the caller's assertion to show."""
        deadline = time.monotonic() + timeout
        while True:
            said = self.spoken()
            if all(part in "\n".join(said) for part in parts):
                return said
            if time.monotonic() > deadline or self.process.poll() is not None:
                return said
            time.sleep(0.05)

    def settle(self, quiet=0.8, timeout=8.0):
        """Waits until Orca has written nothing for `quiet` seconds: it has dealt with every
        event so far. Returns the utterances since the mark."""
        deadline = time.monotonic() + timeout
        size, since = -1, time.monotonic()
        while time.monotonic() < deadline:
            now = os.path.getsize(self.debug_file)
            if now != size:
                size, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                break
            time.sleep(0.05)
        return self.spoken()


class Session:
    """An X server of its own with the application on it, on the process's buses; with
    `screen_reader`, Orca runs there too, started before the application."""

    def __init__(self, binary, width=1600, height=1000, title="File Manager", timeout=40.0,
                 screen_reader=False, before_app=None):
        """before_app(session), if given, runs once the X server is up and before the
        application starts (session.env names the display); it may start processes of its own
        through session.processes, and returns the variables to add to the application's
        environment."""
        self.title = title
        self.before_app = before_app
        self.folder = tempfile.mkdtemp(prefix="fm-a11y-")
        self.processes = _Processes(self.folder)
        self.reader = None
        try:
            self._start(binary, width, height, timeout, screen_reader)
        except BaseException:
            self.stop()
            raise

    # ---- start and stop

    def _start(self, binary, width, height, timeout, screen_reader):
        env = dict(_Bus.get().env)
        env["DISPLAY"] = ":" + self.processes.spawn_reading(
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", f"{width}x{height}x24", "-nolisten",
             "tcp", "-noreset"], env, "xvfb.log", "the Xvfb display")
        self.env = env
        if screen_reader:
            self.reader = ScreenReader(self.processes, env, self.folder, timeout)
        app_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        if self.before_app is not None:
            app_env.update(self.before_app(self))
        # libxkbcommon-x11 hands strndup() names that are not NUL-terminated, which is allowed
        # but which AddressSanitizer's strict string checks report.
        if "ASAN_OPTIONS" in app_env:
            app_env["ASAN_OPTIONS"] = app_env["ASAN_OPTIONS"].replace(
                "strict_string_checks=1", "strict_string_checks=0")
        self.app = self.processes.spawn([binary], app_env, "app.log")
        self.window_id = self._wait(self._find_window, timeout, "the window to be mapped")
        self.root = self._wait(self._find_application, timeout, "the application on the bus")
        self._xdotool("windowfocus", self.window_id)
        if self.reader:
            # Keys pressed before Orca has taken in the window would be read against nothing.
            said = self.reader.wait_until_said(self.title, timeout=timeout)
            if self.title not in "\n".join(said):
                raise SessionError("Orca never presented the window:\n"
                                   + "\n".join(self.reader.spoken()))
            self.reader.settle()

    def stop(self):
        self.processes.end()
        shutil.rmtree(self.folder, ignore_errors=True)

    def close_as_window_manager(self, timeout=30.0):
        """Asks the window to close the way a window manager does (a WM_DELETE_WINDOW client
        message), then waits for the application to exit; returns its exit status."""
        _send_delete_window(self.env["DISPLAY"], int(self.window_id))
        try:
            return self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            raise SessionError(f"the application did not exit within {timeout} s of the window "
                               "manager's close request") from None

    def app_log(self):
        try:
            with open(os.path.join(self.folder, "app.log"), encoding="utf-8",
                      errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    # ---- waiting

    def _check_app(self):
        if self.app.poll() is not None:
            raise SessionError(f"the application exited with {self.app.returncode}:\n"
                               + self.app_log()[-3000:])

    @staticmethod
    def _pump():
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def _wait(self, probe, timeout, what, interval=0.05):
        deadline = time.monotonic() + timeout
        while True:
            self._pump()
            self._check_app()
            try:
                found = probe()
            except GLib.Error:
                found = None
            if found:
                return found
            if time.monotonic() > deadline:
                raise SessionError(f"timed out after {timeout} s waiting for {what}")
            time.sleep(interval)

    def wait_for(self, probe, what, timeout=5.0):
        """Waits until probe() gives something true; the tree may lag the input a little."""
        return self._wait(probe, timeout, what, interval=0.1)

    def _find_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                "^" + re.escape(self.title) + "$"],
                               capture_output=True, text=True, timeout=10, env=self.env)
        ids = found.stdout.split()
        return ids[0] if ids else None

    def _find_application(self):
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            try:
                if application is None or application.get_process_id() != self.app.pid:
                    continue
                for child in range(application.get_child_count()):
                    frame = application.get_child_at_index(child)
                    if frame is not None and frame.get_name() == self.title:
                        return application
            except GLib.Error:
                continue
        return None

    # ---- the tree

    def find_all(self, role=None, name=None, under=None):
        """Every node with this role and name (a string, or a compiled pattern to search)."""
        self._pump()
        start = under or Node(self.root)
        if under is None:
            self.root.clear_cache()
        found, todo = [], [start]
        while todo:
            node = todo.pop(0)
            try:
                if (role is None or node.role == role) and _matches(name, node.name):
                    found.append(node)
                todo.extend(node.children)
            except GLib.Error:
                continue
        return found

    def find(self, role=None, name=None, under=None, timeout=5.0):
        try:
            return self.wait_for(lambda: (self.find_all(role, name, under) or [None])[0],
                                 f"role={role!r} name={name!r}", timeout)
        except SessionError as error:
            raise SessionError(f"{error}\n--- tree ---\n{self.dump()}") from None

    def focused(self):
        """The node that has the keyboard focus, or None."""
        nodes = [n for n in self.find_all() if "focused" in n.states]
        return nodes[-1] if nodes else None

    def dump(self, under=None, depth_limit=12):
        lines = []

        def walk(node, depth):
            try:
                marks = sorted(node.states & {"selected", "focused", "focusable", "modal",
                                              "checked", "editable"})
                value = node.value
                lines.append("  " * depth + f"[{node.role}] {node.name!r}"
                             + (f" desc={node.description!r}" if node.description else "")
                             + (f" {{{', '.join(marks)}}}" if marks else "")
                             + (f" value={value[0]:g} [{value[1]:g}..{value[2]:g}]"
                                if value else "")
                             + ("" if "showing" in node.states else " (not showing)"))
                if depth < depth_limit:
                    for child in node.children[:60]:
                        walk(child, depth + 1)
            except GLib.Error as error:
                lines.append("  " * depth + f"<gone: {error.message}>")

        walk(under or Node(self.root), 0)
        return "\n".join(lines)

    # ---- real input

    def _xdotool(self, *args):
        done = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                              timeout=60, env=self.env)
        if done.returncode != 0:
            raise SessionError(f"xdotool {args}: {done.stderr.strip()}")
        return done.stdout

    def key(self, *names):
        """xdotool key names: 'ctrl+t', 'Tab', 'shift+Tab', 'alt+Down', 'F2', 'Escape'."""
        self._xdotool("key", "--delay", 40, *names)
        time.sleep(0.08)
        self._pump()

    def type_text(self, text):
        """ASCII text through the X keyboard."""
        self._xdotool("type", "--delay", 30, "--", text)
        time.sleep(0.08)
        self._pump()

    def click(self, node):
        x, y = node.center
        self._xdotool("mousemove", x, y, "click", 1)
        time.sleep(0.08)
        self._pump()

    def screenshot(self, path):
        done = subprocess.run(["import", "-window", "root", path], env=self.env,
                              capture_output=True, text=True, timeout=30)
        if done.returncode != 0:
            raise SessionError(f"import: {done.stderr}")
        return path


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


def _send_delete_window(display_name, window):
    """What a window manager sends when the user closes a window (ICCCM WM_DELETE_WINDOW).
    xdotool's windowclose destroys the window instead, which no real desktop does."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_XEvent)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise SessionError(f"cannot open the X display {display_name}")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise SessionError("XSendEvent refused the close request")
        xlib.XFlush(display)
    finally:
        xlib.XCloseDisplay(display)


def _matches(want, got):
    if want is None:
        return True
    if isinstance(want, re.Pattern):
        return bool(want.search(got))
    return got == want


class SessionTest(unittest.TestCase):
    """A test with a session of its own for each test case: started in setUp, stopped in
    tearDown. `session_options` are Session's keyword arguments (a screen reader, processes to
    start before the application)."""

    binary = None
    session_options = {}

    def setUp(self):
        self.s = Session(self.binary, **self.session_options)
        self.orca = self.s.reader

    def tearDown(self):
        self.s.stop()

    def wait(self, probe, what, timeout=5.0):
        try:
            return self.s.wait_for(probe, what, timeout)
        except SessionError as error:
            self.fail(f"{error}\n--- tree ---\n{self.s.dump()}")


class SpeechTest(SessionTest):
    """A session with Orca listening, and what it says after each press."""

    session_options = {"screen_reader": True}

    def press(self, *keys):
        """Presses the keys once Orca is done with everything before: what Orca says from here
        on belongs to this moment."""
        self.orca.settle()
        self.orca.mark()
        self.s.key(*keys)

    def heard(self, moment, *parts, timeout=6.0):
        """Checks that every part occurs in what Orca said since the last press."""
        said = self.orca.wait_until_said(*parts, timeout=timeout)
        print(f"  {moment}: {said}", file=sys.stderr)
        missing = [part for part in parts if part not in "\n".join(said)]
        self.assertFalse(missing, f"{moment}: Orca never said {missing}; it said {said}; "
                                  f"the focus is on {self.s.focused()!r}")
        return said


def main(usage):
    """Runs the calling script's tests against the application named by its first argument."""
    if len(sys.argv) < 2:
        sys.exit(usage)
    SessionTest.binary = os.path.abspath(sys.argv.pop(1))
    unittest.main(module="__main__", verbosity=2)
