#!/usr/bin/python3
"""An assistive client that sends what no well-behaved one would, on the real AT-SPI bus.

Starts the built application on a private X server with the accessibility bus and talks to its
bridge in raw D-Bus calls (no client library in between that could check or cache anything):
indices, offsets and values out of every range, references kept past the end of what they stood
for, and requests that try to reach past an open dialog. The window must neither crash, hang
nor change; in the end it is closed the way a window manager closes it and must exit with status
0 and no sanitizer or leak report.

usage: tst_hostile_client.py <application binary> [unittest options]
"""
import math
import os
import re
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import SessionError, SessionTest, main  # noqa: E402
from gi.repository import Atspi, Gio, GLib  # noqa: E402

SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "lsan.supp")

ROOT = "/org/a11y/atspi/accessible/root"
NULL = "/org/a11y/atspi/null"
ACCESSIBLE = "org.a11y.atspi.Accessible"
ACTION = "org.a11y.atspi.Action"
COMPONENT = "org.a11y.atspi.Component"
TEXT = "org.a11y.atspi.Text"
EDITABLE = "org.a11y.atspi.EditableText"
VALUE = "org.a11y.atspi.Value"
TABLE = "org.a11y.atspi.Table"
TABLE_CELL = "org.a11y.atspi.TableCell"
PROPERTIES = "org.freedesktop.DBus.Properties"

INT_MIN, INT_MAX = -2**31, 2**31 - 1
# The states a request through the bus must not change, by their bit in an AT-SPI state set.
STATE_BITS = {name.lower(): int(getattr(Atspi.StateType, name))
              for name in ("CHECKED", "EXPANDED", "SELECTED", "VISIBLE")}
FOCUSED_BIT = int(Atspi.StateType.FOCUSED)
SANITIZER_REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|"
                              r"SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer")

ADD_ITEM = "コンテンツ追加（2x2）"
NEW_TAB = "新規タブ"
OPEN_LEFT = "左サイドバーを開く"
OPEN_RIGHT = "右サイドバーを開く"
HANDLE = re.compile(r"^サイドバーの幅")
GRID = "グリッドワークスペース"
CLOSE_QUESTION = "タブを閉じますか？"
RENAME_DIALOG = "タブ名を変更"
TAB_LIST = "タブ一覧"
FIND_TAB = "タブを検索"


class Hang(AssertionError):
    pass


class RawClient:
    """Calls on the application's bridge as plain D-Bus messages; a call that gets no answer
    within `timeout` seconds is a hang, a call after which the application is gone a crash."""

    def __init__(self, session, timeout=30.0):
        self.session, self.timeout = session, timeout
        self.connection = Gio.DBusConnection.new_for_address_sync(
            os.environ["AT_SPI_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.name = session.root.app.bus_name
        self.calls = 0
        self._interfaces = {}

    def close(self):
        self.connection.close_sync(None)

    def _alive(self, what):
        if self.session.app.poll() is not None:
            log = self.session.app_log()
            report = SANITIZER_REPORT.search(log)
            raise AssertionError(f"the application died on {what} (exit status "
                                 f"{self.session.app.returncode}):\n"
                                 + (log[report.start():][:6000] if report else log[-6000:]))

    def ask(self, path, interface, method, signature="", args=(), timeout=None):
        """The reply's values as a tuple, or None when the bridge refused the call."""
        what = f"{interface}.{method}({', '.join(map(_short, args))}) on {path}"
        params = GLib.Variant(f"({signature})", tuple(args)) if signature else None
        self.calls += 1
        try:
            reply = self.connection.call_sync(
                self.name, path, interface, method, params, None,
                Gio.DBusCallFlags.NO_AUTO_START, int((timeout or self.timeout) * 1000), None)
        except GLib.Error as error:
            self._alive(what)
            if error.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT) or \
                    "NoReply" in error.message or "Timeout" in error.message:
                raise Hang(f"no answer within {timeout or self.timeout} s to {what}") from None
            return None
        self._alive(what)
        return reply.unpack()

    def get(self, path, interface, prop):
        answer = self.ask(path, PROPERTIES, "Get", "ss", (interface, prop))
        return None if answer is None else answer[0]

    def set(self, path, interface, prop, value):
        """A property Set is always answered as done, whether the window carried it out or not:
        Debian 12's libatspi aborts the client that gets an error reply to one."""
        what = f"Set {interface}.{prop} = {_short(value)} on {path}"
        answer = self.ask(path, PROPERTIES, "Set", "ssv", (interface, prop, value))
        if answer is None:
            raise AssertionError(f"{what} was answered with an error")
        return answer

    # ---- the tree

    def children(self, path):
        answer = self.ask(path, ACCESSIBLE, "GetChildren")
        if not answer:
            return []
        return [child for bus, child in answer[0] if bus == self.name and child != NULL]

    def walk(self, start=ROOT, limit=5000):
        """Every object under start, parents first."""
        seen, order, todo = {start}, [], [start]
        while todo and len(order) < limit:
            path = todo.pop(0)
            order.append(path)
            for child in self.children(path):
                if child not in seen:
                    seen.add(child)
                    todo.append(child)
        return order

    def interfaces(self, path):
        # An object keeps its interfaces for its life, and a path never stands for another.
        if path not in self._interfaces:
            answer = self.ask(path, ACCESSIBLE, "GetInterfaces")
            if not answer:
                return set()
            self._interfaces[path] = set(answer[0])
        return self._interfaces[path]

    def role(self, path):
        answer = self.ask(path, ACCESSIBLE, "GetRoleName")
        return answer[0] if answer else None

    def name_of(self, path):
        return self.get(path, ACCESSIBLE, "Name")

    def states(self, path):
        answer = self.ask(path, ACCESSIBLE, "GetState")
        if not answer:
            return None
        words = answer[0]
        return {bit for bit in range(64) if words[bit // 32] >> (bit % 32) & 1}

    def value(self, path):
        return self.get(path, VALUE, "CurrentValue")

    def text(self, path):
        answer = self.ask(path, TEXT, "GetText", "ii", (0, -1))
        return None if answer is None else answer[0]

    def describe(self, path):
        """What a screen reader would read of one object, or None once it is gone."""
        role = self.role(path)
        if role is None:
            return None
        states = self.states(path) or set()
        interfaces = self.interfaces(path)
        return (role, self.name_of(path), self.get(path, ACCESSIBLE, "Description"),
                self.get(path, ACCESSIBLE, "ChildCount"),
                tuple(sorted(name for name, bit in STATE_BITS.items() if bit in states)),
                self.value(path) if VALUE in interfaces else None,
                self.text(path) if TEXT in interfaces else None)

    def find(self, role=None, name=None, start=ROOT):
        """Every object under start with this role and name (a string or a pattern)."""
        found = []
        for path in self.walk(start):
            if role is not None and self.role(path) != role:
                continue
            if name is not None and not _matches(name, self.name_of(path) or ""):
                continue
            found.append(path)
        return found


def _matches(want, got):
    return bool(want.search(got)) if isinstance(want, re.Pattern) else got == want


def _short(value):
    text = repr(value)
    return text if len(text) <= 40 else text[:37] + "..."


# A client that sets values through libatspi's own calls, as Orca and other clients do, one
# command a line on stdin: "find" keeps the width handles of the application with this pid,
# "set <handle> <value>" sets one. Each command is answered with one line.
LIBATSPI_CLIENT = r"""
import re, sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib
pid = int(sys.argv[1])
handles = []
# Not into the tab strip, the grid or a panel list: no handle is there, and a walk through
# each of their children would take long on a busy machine.
SKIP = (Atspi.Role.PAGE_TAB_LIST, Atspi.Role.TABLE, Atspi.Role.LIST)
def under(node, found):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if re.match(sys.argv[2], child.get_name() or ""):
            found.append(child)
        if child.get_role() not in SKIP:
            under(child, found)
for line in sys.stdin:
    words = line.split()
    if words[0] == "find":
        desktop = Atspi.get_desktop(0)
        apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
        handles = []
        for app in apps:
            if app is not None and app.get_process_id() == pid:
                under(app, handles)
        print(len(handles), flush=True)
    elif words[0] == "set":
        try:
            done = Atspi.Value.set_current_value(handles[int(words[1])], float(words[2]))
            print("done", done, flush=True)
        except GLib.Error as error:
            print("error", error.message, flush=True)
"""


class LibAtspiClient:
    """LIBATSPI_CLIENT in a process of its own: if libatspi aborts on an answer, it is that
    process that dies, and the test says so."""

    def __init__(self, app_pid, name_pattern):
        self.process = subprocess.Popen(
            [sys.executable, "-c", LIBATSPI_CLIENT, str(app_pid), name_pattern],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def ask(self, command, timeout=90.0):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        answer = self.process.stdout.readline() if ready else ""
        if not answer:
            self.process.kill()
            self.process.wait()
            raise AssertionError(f"the libatspi client died on {command!r} (status "
                                 f"{self.process.returncode}):\n{self.process.stderr.read()}")
        return answer.strip()

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)


class HostileClientTest(SessionTest):
    def setUp(self):
        # The sanitizer build reports to the log; its own suppressions hold the toolkit's
        # leaks. A caller's settings win.
        os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
        os.environ.setdefault("LSAN_OPTIONS",
                              f"suppressions={os.path.abspath(SUPPRESSIONS)}:print_suppressions=0")
        os.environ.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        super().setUp()
        self.bus = RawClient(self.s)

    def tearDown(self):
        self.bus.close()
        super().tearDown()

    # ---- helpers

    def key(self, *names):
        self.s.key(*names)
        time.sleep(0.15)

    def wait(self, probe, what, timeout=10.0):
        deadline = time.monotonic() + timeout
        while True:
            found = probe()
            if found:
                return found
            if time.monotonic() > deadline:
                self.fail(f"timed out waiting for {what}")
            time.sleep(0.1)

    def one(self, role, name, start=ROOT):
        return self.wait(lambda: (self.bus.find(role, name, start) or [None])[0],
                         f"{role} {name!r}")

    def press(self, name):
        """Presses a button by its accessible name through the keyboard-free path a user of a
        switch device takes: its first action."""
        button = self.one("push button", name)
        self.assertIsNotNone(self.bus.ask(button, ACTION, "DoAction", "i", (0,)))
        time.sleep(0.2)

    def rich_window(self):
        """Three tabs, two grid items, both sidebars open with their panels."""
        self.key("ctrl+t", "ctrl+t")
        self.wait(lambda: len(self.bus.find("page tab")) >= 3, "three tabs")
        self.press(ADD_ITEM)
        self.press(ADD_ITEM)
        self.press(OPEN_LEFT)
        self.press(OPEN_RIGHT)
        self.wait(lambda: len(self.bus.find(None, HANDLE)) == 2 and len(self.panel_rows()) >= 5,
                  "both sidebars open with their panels")

    def panel_rows(self):
        return [p for p in self.bus.find("list item")
                if (self.bus.get(p, ACCESSIBLE, "Description") or "").startswith("type: ")]

    def snapshot(self, paths=None, skip=()):
        """What a screen reader reads of the whole window, object by object."""
        paths = paths if paths is not None else self.bus.walk()
        return {path: self.bus.describe(path) for path in paths if path not in skip}

    def assertUnchanged(self, before, after, what):
        changed = {path: (before.get(path), after.get(path))
                   for path in set(before) | set(after) if before.get(path) != after.get(path)}
        if changed:
            self.fail(f"{what} changed the window:\n" + "\n".join(
                f"  {path}: {was!r} -> {now!r}" for path, (was, now) in sorted(changed.items())[:20]))

    def close_cleanly(self):
        """Closes the window as a window manager does: exit status 0, no sanitizer report."""
        try:
            status = self.s.close_as_window_manager(timeout=30)
        except SessionError as error:
            self.fail(f"{error}\n{self.s.app_log()[-4000:]}")
        log = self.s.app_log()
        report = SANITIZER_REPORT.search(log)
        self.assertIsNone(report, "sanitizer report:\n" + log[max(0, report.start() - 200):]
                          [:12000] if report else "")
        self.assertEqual(status, 0, f"exit status {status}:\n{log[-4000:]}")

    # ---- out of every range

    def probe_children(self, path):
        count = self.bus.get(path, ACCESSIBLE, "ChildCount")
        count = count if isinstance(count, int) and count >= 0 else 0
        for index in (count, count + 1, count + 1000, INT_MAX, -1, INT_MIN):
            answer = self.bus.ask(path, ACCESSIBLE, "GetChildAtIndex", "i", (index,))
            if answer is not None:
                self.assertEqual(answer[0][1], NULL,
                                 f"child {index} of {path}, which has {count} children")

    def probe_actions(self, path):
        count = self.bus.get(path, ACTION, "NActions") or 0
        for index in (-1, count, count + 1, INT_MAX, INT_MIN):
            for method in ("DoAction", "GetName", "GetDescription", "GetKeyBinding"):
                answer = self.bus.ask(path, ACTION, method, "i", (index,))
                if answer is not None and method == "DoAction":
                    self.assertFalse(answer[0], f"action {index} of {path} ({count} actions)")

    def probe_text(self, path, count):
        offsets = (-1, -2, count, count + 1, INT_MAX, INT_MIN)
        ranges = ((-1, 5), (5, -5), (count, count + 100), (INT_MIN, INT_MAX), (INT_MAX, INT_MIN),
                  (count + 1, -1), (INT_MAX - 1, INT_MAX))
        for start, end in ranges:
            self.bus.ask(path, TEXT, "GetText", "ii", (start, end))
            self.bus.ask(path, TEXT, "GetRangeExtents", "iiu", (start, end, 0))
            self.bus.ask(path, TEXT, "AddSelection", "ii", (start, end))
            self.bus.ask(path, TEXT, "SetSelection", "iii", (0, start, end))
        for offset in offsets:
            self.bus.ask(path, TEXT, "GetCharacterAtOffset", "i", (offset,))
            self.bus.ask(path, TEXT, "GetCharacterExtents", "iu", (offset, 0))
            self.bus.ask(path, TEXT, "GetAttributes", "i", (offset,))
            self.bus.ask(path, TEXT, "GetAttributeRun", "ib", (offset, True))
            self.bus.ask(path, TEXT, "GetAttributeValue", "is", (offset, "size"))
            for boundary in range(7):
                for method in ("GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset"):
                    self.bus.ask(path, TEXT, method, "iu", (offset, boundary))
            self.bus.ask(path, TEXT, "GetStringAtOffset", "iu", (offset, 0))
            self.bus.ask(path, TEXT, "SetCaretOffset", "i", (offset,))
            self.bus.ask(path, TEXT, "GetSelection", "i", (offset,))
            self.bus.ask(path, TEXT, "SetSelection", "iii", (offset, 0, 1))
            self.bus.ask(path, TEXT, "RemoveSelection", "i", (offset,))
        self.bus.ask(path, TEXT, "GetOffsetAtPoint", "iiu", (INT_MAX, INT_MIN, 0))

    def probe_component(self, path):
        for x, y in ((INT_MAX, INT_MAX), (INT_MIN, INT_MIN), (-1, -1)):
            self.bus.ask(path, COMPONENT, "GetAccessibleAtPoint", "iiu", (x, y, 0))
            self.bus.ask(path, COMPONENT, "Contains", "iiu", (x, y, 0))
        for coordinates in (3, 99, 2**32 - 1):
            self.bus.ask(path, COMPONENT, "GetExtents", "u", (coordinates,))

    # Table requests by row and column, by row, by column and by child index.
    TABLE_AT = ("GetAccessibleAt", "GetIndexAt", "GetRowExtentAt", "GetColumnExtentAt",
                "IsSelected")
    TABLE_ROW = ("GetRowDescription", "GetRowHeader", "IsRowSelected")
    TABLE_COLUMN = ("GetColumnDescription", "GetColumnHeader", "IsColumnSelected")
    TABLE_INDEX = ("GetRowAtIndex", "GetColumnAtIndex", "GetRowColumnExtentsAtIndex")

    def probe_table(self, path, rows=None, columns=None, children=None):
        """Rows, columns and child indices the table does not have; the selection asked for. A
        cell asked for by a place it does not hold is no object."""
        rows = self.bus.get(path, TABLE, "NRows") if rows is None else rows
        columns = self.bus.get(path, TABLE, "NColumns") if columns is None else columns
        children = self.bus.get(path, ACCESSIBLE, "ChildCount") if children is None else children
        rows, columns, children = rows or 0, columns or 0, children or 0
        bad_rows = (-1, rows, rows + 1, INT_MAX, INT_MIN)
        bad_columns = (-1, columns, columns + 1, INT_MAX, INT_MIN)
        for row, column in [(r, 0) for r in bad_rows] + [(0, c) for c in bad_columns]:
            for method in self.TABLE_AT:
                answer = self.bus.ask(path, TABLE, method, "ii", (row, column))
                if answer is not None and method == "GetAccessibleAt":
                    self.assertIn(answer[0][1], (NULL, ""), f"cell ({row}, {column}) of {path}")
        for row in bad_rows:
            for method in self.TABLE_ROW:
                self.bus.ask(path, TABLE, method, "i", (row,))
        for column in bad_columns:
            for method in self.TABLE_COLUMN:
                self.bus.ask(path, TABLE, method, "i", (column,))
        # Past the cells: the children that are no cell (the out-of-view badge), then none.
        for index in (-1, children - 1, children, children + 1, INT_MAX, INT_MIN):
            for method in self.TABLE_INDEX:
                self.bus.ask(path, TABLE, method, "i", (index,))
        for method in ("GetSelectedRows", "GetSelectedColumns", "GetCaption", "GetSummary"):
            self.bus.ask(path, TABLE, method)

    def probe_everything(self, paths):
        for path in paths:
            interfaces = self.bus.interfaces(path)
            self.probe_children(path)
            if ACTION in interfaces:
                self.probe_actions(path)
            if COMPONENT in interfaces:
                self.probe_component(path)
            if TEXT in interfaces:
                self.probe_text(path, self.bus.get(path, TEXT, "CharacterCount") or 0)
            # A table's cells too: the bridge takes Table requests for them.
            if TABLE in interfaces or TABLE_CELL in interfaces:
                self.probe_table(path)

    def test_out_of_range_indices_and_offsets_answer_nothing_on_every_object(self):
        self.rich_window()
        paths = self.bus.walk()
        self.assertGreater(len(paths), 40, "the tree is smaller than the window shows")
        # Restores what a text probe may move legitimately (caret and selection of a label
        # are not part of what is read), so the snapshot compares names, states and values.
        before = self.snapshot(paths)
        self.probe_everything(paths)
        self.assertUnchanged(before, self.snapshot(self.bus.walk()), "requests out of range")
        self.close_cleanly()

    # ---- values at their edges

    def test_values_at_their_edges_are_clamped_or_ignored(self):
        self.rich_window()
        handles = self.bus.find(None, HANDLE)
        self.assertEqual(len(handles), 2, "one width handle per open sidebar")
        handle = handles[0]
        low = self.bus.get(handle, VALUE, "MinimumValue")
        high = self.bus.get(handle, VALUE, "MaximumValue")
        start = self.bus.value(handle)
        self.assertLess(low, start)
        self.assertLess(start, high)
        others = [p for p in self.bus.walk() if p != handle]
        before = self.snapshot(others)
        log_before = self.s.app_log()
        # (sent, width afterwards): what the width command does with the same number, and
        # numbers that are no width leave it as it was.
        cases = [
            (float("nan"), start), (float("inf"), start), (float("-inf"), start),
            (1e308, high), (-1e308, low), (-0.0, low), (low - 1, low), (high + 1, high),
            (low + 0.5, low + 0.5), (start, start),
        ]
        for sent, expected in cases:
            with self.subTest(sent=sent):
                self.bus.set(handle, VALUE, "CurrentValue", GLib.Variant("d", sent))
                time.sleep(0.2)
                got = self.bus.value(handle)
                self.bus.set(handle, VALUE, "CurrentValue", GLib.Variant("d", start))
                self.wait(lambda: self.bus.value(handle) == start, "the width back")
                self.assertEqual(got, expected, f"width after {sent!r} was sent")
        self.assertUnchanged(before, self.snapshot(others), "values sent to the width handle")
        added = self.s.app_log()[len(log_before):]
        warnings = [line for line in added.splitlines() if "warning" in line.lower()]
        self.assertFalse(warnings, "warnings logged per call:\n" + "\n".join(warnings[:10]))

        # Every other object with a value (scroll bars) takes the same numbers without harm and
        # keeps within its bounds.
        for path in self.bus.walk():
            if path == handle or VALUE not in self.bus.interfaces(path):
                continue
            low, high = (self.bus.get(path, VALUE, "MinimumValue"),
                         self.bus.get(path, VALUE, "MaximumValue"))
            for sent, _ in cases:
                self.bus.set(path, VALUE, "CurrentValue", GLib.Variant("d", sent))
                now = self.bus.value(path)
                if now is not None:
                    self.assertFalse(math.isnan(now), f"{path} took NaN")
                    self.assertTrue(low <= now <= high, f"{path}: {now} outside [{low}, {high}]")
        self.close_cleanly()

    def test_refused_value_sets_leave_a_libatspi_client_alive(self):
        """Sets the window refuses, sent through libatspi's own call: a value that is no number,
        a width behind an open dialog and a width on a handle that is gone. The client must live
        on and the width stay as it was; a Set the window takes still works."""
        self.rich_window()
        client = LibAtspiClient(self.s.app.pid, HANDLE.pattern)
        try:
            self.assertEqual(client.ask("find"), "2", "both width handles through libatspi")
            handles = self.bus.find(None, HANDLE)
            start = self.bus.value(handles[0])
            for sent in ("nan", "inf", "-inf"):
                with self.subTest(sent=sent):
                    self.assertTrue(client.ask(f"set 0 {sent}").startswith("done"))
                    self.assertEqual(self.bus.value(handles[0]), start)

            self.key("ctrl+w")
            self.one("dialog", CLOSE_QUESTION)
            self.assertTrue(client.ask(f"set 0 {self.other_width(handles[0])}")
                            .startswith("done"))
            time.sleep(0.3)
            self.assertEqual(self.bus.value(handles[0]), start, "a width set past the dialog")
            self.key("Escape")
            self.wait(lambda: not self.bus.find("dialog"), "the dialog to end")

            self.press("閉じる")
            self.wait(lambda: len(self.bus.find(None, HANDLE)) == 1, "the left sidebar collapsed")
            self.assertTrue(client.ask("set 0 300").startswith("done"), "a set on a handle gone")

            other = self.bus.find(None, HANDLE)[0]
            wanted = self.other_width(other)
            self.assertTrue(client.ask(f"set 1 {wanted}").startswith("done"))
            self.wait(lambda: self.bus.value(other) == wanted, "a width set through libatspi")
        finally:
            client.close()
        self.close_cleanly()

    # ---- editable text at its edges

    def hostile_edits(self, field):
        """Sends edits no keyboard could make; returns the most characters they could add."""
        long_text = "長" * 100_000
        self.bus.ask(field, EDITABLE, "SetTextContents", "s", (long_text,))
        self.assertEqual(self.bus.get(field, TEXT, "CharacterCount"), 100_000)
        controls = "".join(map(chr, range(1, 32))) + "\x7f\u202e\ufeff\u2028"
        added = 100_000
        for position in (-1, INT_MIN, INT_MAX, 100_001, 50_000):
            self.bus.ask(field, EDITABLE, "InsertText", "isi", (position, controls, len(controls)))
            added += len(controls)
        # A length that disagrees with the text it comes with, both ways.
        for length in (-1, 0, 3, INT_MIN):
            self.bus.ask(field, EDITABLE, "InsertText", "isi", (0, "abc", length))
            added += 3
        # A lone surrogate cannot be sent as a D-Bus string (it is no UTF-8); the nearest
        # thing a client can send is its bytes where a string is due.
        lone = b"\xed\xa0\x80x\xed\xbf\xbf"
        self.bus.ask(field, EDITABLE, "InsertText", "ayi", (lone, 3))
        self.bus.ask(field, EDITABLE, "InsertText", "iayi", (0, lone, len(lone)))
        added += len(lone)
        for start, end in ((INT_MIN, INT_MAX), (INT_MAX, INT_MIN), (-5, 3), (10, 5),
                           (200_000, 300_000), (0, 0)):
            self.bus.ask(field, EDITABLE, "DeleteText", "ii", (start, end))
        self.bus.ask(field, EDITABLE, "CopyText", "ii", (INT_MIN, INT_MAX))
        self.bus.ask(field, EDITABLE, "CutText", "ii", (INT_MAX, INT_MIN))
        self.bus.ask(field, EDITABLE, "PasteText", "i", (INT_MAX,))
        self.probe_text(field, self.bus.get(field, TEXT, "CharacterCount") or 0)
        count = self.bus.get(field, TEXT, "CharacterCount")
        self.assertIsNotNone(count, "the field stopped answering")
        self.assertLessEqual(count, added, "an edit made up characters nobody sent")
        return count

    def test_editable_text_takes_hostile_edits_without_harm(self):
        self.rich_window()
        tabs_before = [self.bus.name_of(t) for t in self.bus.find("page tab")]

        # The rename dialog's field; cancelled, the tab keeps its name.
        self.key("F2")
        dialog = self.one("dialog", RENAME_DIALOG)
        field = self.one("text", "タブ名", dialog)
        self.hostile_edits(field)
        self.key("Escape")
        self.wait(lambda: not self.bus.find("dialog"), "the rename dialog to end")
        self.assertEqual([self.bus.name_of(t) for t in self.bus.find("page tab")], tabs_before)

        # A panel's inline title editor, committed: the title is whatever the field held.
        row = self.panel_rows()[0]
        self.bus.ask(row, COMPONENT, "GrabFocus")
        self.wait(lambda: FOCUSED_BIT in (self.bus.states(row) or set()), "the row focused")
        self.key("F2")
        editor = self.wait(lambda: [p for p in self.bus.walk()
                                    if EDITABLE in self.bus.interfaces(p)
                                    and FOCUSED_BIT in (self.bus.states(p) or set())],
                           "the inline editor")[0]
        self.hostile_edits(editor)
        self.key("Return")
        self.wait(lambda: FOCUSED_BIT not in (self.bus.states(editor) or set()),
                  "the inline editor to end")
        self.close_cleanly()

    # ---- the tab list

    def test_the_tab_list_takes_hostile_requests(self):
        """The list of every tab: requests out of range on the list, its rows and its field,
        hostile edits that filter it, rows kept past the filter that dropped them and the whole
        list kept past its end."""
        self.rich_window()
        active = [t for t in self.bus.find("page tab")
                  if STATE_BITS["selected"] in (self.bus.states(t) or set())]
        self.key("ctrl+shift+a")
        dialog = self.one("dialog", TAB_LIST)
        listing = self.one("list", TAB_LIST, dialog)
        rows = self.wait(lambda: self.bus.children(listing), "the tabs listed")
        self.assertEqual(len(rows), len(self.bus.find("page tab")))
        self.assertEqual({self.bus.role(r) for r in rows}, {"list item"})
        parts = self.bus.walk(dialog)
        before = self.snapshot(parts)
        self.probe_everything(parts)
        self.assertUnchanged(before, self.snapshot(self.bus.walk(dialog)),
                             "requests out of range on the tab list")

        # Edits no keyboard could make filter the list down to nothing; the rows it showed
        # answer nothing afterwards.
        self.hostile_edits(self.one("text", FIND_TAB, dialog))
        self.wait(lambda: not self.bus.children(listing), "the list filtered to nothing")
        for path in rows:
            self.assertIsNone(self.bus.describe(path), f"the row at {path} still answers")
            self.stale_calls(path)
        self.probe_table(listing)
        self.key("Escape")
        self.wait(lambda: not self.bus.find("dialog"), "the tab list to end")
        # Nothing was chosen: the same tab is active.
        self.assertEqual([t for t in self.bus.find("page tab")
                          if STATE_BITS["selected"] in (self.bus.states(t) or set())], active)
        before = self.snapshot()
        for path in parts:
            self.stale_calls(path)
        self.assertUnchanged(before, self.snapshot(), "requests on the tab list that ended")
        self.close_cleanly()

    # ---- references kept past their objects

    def stale_calls(self, path):
        """Everything a client may ask of an object it met before."""
        self.bus.describe(path)
        self.probe_children(path)
        for index in range(3):
            self.bus.ask(path, ACCESSIBLE, "GetChildAtIndex", "i", (index,))
        for method in ("GetParent", "GetIndexInParent", "GetChildren", "GetRelationSet",
                       "GetAttributes", "GetApplication"):
            self.bus.ask(path, ACCESSIBLE, method)
        self.bus.ask(path, COMPONENT, "GetExtents", "u", (0,))
        self.bus.ask(path, COMPONENT, "GetAccessibleAtPoint", "iiu", (10, 10, 0))
        self.bus.ask(path, COMPONENT, "GrabFocus")
        for index in range(3):
            self.bus.ask(path, ACTION, "GetName", "i", (index,))
            self.bus.ask(path, ACTION, "DoAction", "i", (index,))
        self.bus.get(path, VALUE, "CurrentValue")
        self.bus.set(path, VALUE, "CurrentValue", GLib.Variant("d", 300.0))
        self.bus.ask(path, TEXT, "GetText", "ii", (0, -1))
        self.bus.ask(path, EDITABLE, "SetTextContents", "s", ("stale",))
        self.bus.ask(path, EDITABLE, "InsertText", "isi", (0, "stale", 5))
        # A table kept past its view, with the places it had.
        self.probe_table(path, rows=3, columns=1, children=3)
        for method in self.TABLE_AT:
            self.bus.ask(path, TABLE, method, "ii", (0, 0))
        for method in self.TABLE_INDEX:
            self.bus.ask(path, TABLE, method, "i", (0,))

    def test_references_kept_past_their_objects_answer_nothing(self):
        self.rich_window()
        kept = {}

        # The active tab with its close button and the grid items it shows, closed by keys
        # through the close question.
        tabs = self.bus.find("page tab")
        kept["tab"] = tabs[-1]
        kept["tab close"] = self.bus.children(tabs[-1])
        kept["grid items"] = self.bus.children(self.one("table", GRID))
        self.assertTrue(kept["grid items"])
        self.key("ctrl+w")
        dialog = self.one("dialog", CLOSE_QUESTION)
        kept["dialog"] = dialog
        kept["dialog parts"] = self.bus.walk(dialog)[1:]
        self.key("Return")
        self.wait(lambda: len(self.bus.find("page tab")) == len(tabs) - 1, "the tab closed")

        # The rename dialog and its field, ended by Escape.
        self.key("F2")
        dialog = self.one("dialog", RENAME_DIALOG)
        kept["rename"] = self.bus.walk(dialog)
        self.key("Escape")
        self.wait(lambda: not self.bus.find("dialog"), "the rename dialog to end")

        # A panel row with its buttons, deleted by keys.
        rows = self.panel_rows()
        kept["row"] = rows[0]
        kept["row parts"] = self.bus.walk(rows[0])[1:]
        self.bus.ask(rows[0], COMPONENT, "GrabFocus")
        self.wait(lambda: FOCUSED_BIT in (self.bus.states(rows[0]) or set()), "the row focused")
        self.key("Delete")
        self.wait(lambda: len(self.panel_rows()) == len(rows) - 1, "the panel deleted")

        # The active grid item, removed by Delete with the keyboard in the grid.
        grid = self.one("table", GRID)

        def grid_rows():
            table_row = int(Atspi.Role.TABLE_ROW)
            return [p for p in self.bus.children(self.one("table", GRID))
                    if (self.bus.ask(p, ACCESSIBLE, "GetRole") or [None])[0] == table_row]

        def active_rows():
            return [p for p in grid_rows()
                    if STATE_BITS["selected"] in (self.bus.states(p) or set())]

        active = self.wait(active_rows, "an active grid item")
        items = grid_rows()
        self.assertEqual(len(active), 1, "one grid item active")
        kept["grid item"] = active[0]
        self.bus.ask(grid, COMPONENT, "GrabFocus")
        self.wait(lambda: FOCUSED_BIT in (self.bus.states(grid) or set()), "the grid focused")
        self.key("Delete")
        self.wait(lambda: len(grid_rows()) == len(items) - 1, "the grid item removed")

        # The whole left sidebar collapsed with its list, rows and handle.
        kept["left sidebar"] = []
        for handle in self.bus.find(None, HANDLE)[:1]:
            kept["left sidebar"].append(handle)
        lists = [p for p in self.bus.find("list") if self.bus.name_of(p) != GRID]
        for panel_list in lists[:1]:
            kept["left sidebar"] += self.bus.walk(panel_list)
        self.press("閉じる")
        self.wait(lambda: len(self.bus.find(None, HANDLE)) == 1, "the left sidebar collapsed")

        flat = [p for group in kept.values() for p in (group if isinstance(group, list)
                                                        else [group])]
        # What was closed, deleted, removed or ended is gone for a client too; what was collapsed may
        # stay, hidden.
        for what in ("tab", "tab close", "dialog", "dialog parts", "rename", "row", "row parts",
                     "grid item"):
            group = kept[what] if isinstance(kept[what], list) else [kept[what]]
            self.assertTrue(group, f"nothing kept of the {what}")
            for path in group:
                self.assertIsNone(self.bus.describe(path), f"the {what} at {path} still answers")
        before = self.snapshot()
        for path in flat:
            self.stale_calls(path)
        self.assertUnchanged(before, self.snapshot(), "requests on objects that went")
        self.close_cleanly()

    # ---- modality

    def outside(self, dialog):
        inside = set(self.bus.walk(dialog))
        return [p for p in self.bus.walk() if p not in inside]

    def requests_past(self, dialog):
        """Every kind of request a client can make on the content behind an open dialog, each
        as (what, send): the ones that act first, the focus grabs last."""
        inside = set(self.bus.walk(dialog))
        shown = [(p, self.bus.role(p), self.bus.name_of(p) or "") for p in self.bus.walk()
                 if p not in inside]
        tabs = [p for p, role, _ in shown if role == "page tab"]
        closers = [c for t in tabs for c in self.bus.children(t)]
        # A press on the active tab would change nothing even if it went through.
        tabs = [t for t in tabs if STATE_BITS["selected"] not in (self.bus.states(t) or set())]
        buttons = [p for p, role, name in shown
                   if role == "push button" and name in (NEW_TAB, ADD_ITEM, "閉じる", "追加")]
        rows = [p for p, role, _ in shown if role == "list item"
                and (self.bus.get(p, ACCESSIBLE, "Description") or "").startswith("type: ")]
        handles = [p for p, _, name in shown if HANDLE.search(name)]
        fields = [p for p, _, _ in shown if EDITABLE in self.bus.interfaces(p)]

        def act(paths):
            return lambda: [self.bus.ask(p, ACTION, "DoAction", "i", (0,)) for p in paths]

        def grab(paths):
            return lambda: [self.bus.ask(p, COMPONENT, "GrabFocus") for p in paths]

        return [
            ("a tab's close button pressed", act(closers)),
            ("a button, a tab or a panel row pressed", act(buttons + tabs + rows)),
            ("a width set", lambda: [self.bus.set(p, VALUE, "CurrentValue",
                                                  GLib.Variant("d", self.other_width(p)))
                                     for p in handles]),
            ("a text set", lambda: [self.bus.ask(p, EDITABLE, "SetTextContents", "s",
                                                 (f"past {self.bus.name_of(dialog)}",))
                                    for p in fields]),
            ("the focus grabbed by a tab, a panel row, a button or a handle",
             grab(tabs + rows + buttons + handles)),
        ]

    def other_width(self, handle):
        """A width within the bounds that differs from the handle's."""
        now = self.bus.value(handle)
        high = self.bus.get(handle, VALUE, "MaximumValue")
        return now + 40 if now + 40 <= high else now - 40

    def check_modal(self, open_dialog, title):
        open_dialog()
        dialog = self.one("dialog", title)
        behind = self.outside(dialog)
        after = self.snapshot(behind)
        for what, send in self.requests_past(dialog):
            with self.subTest(dialog=title, request=what):
                # Each request is judged against the window as the one before left it.
                before = after
                send()
                time.sleep(0.3)
                after = self.snapshot(behind)
                # Dialogs are children of the window they cover.
                dialogs = [p for frame in self.bus.children(ROOT)
                           for p in self.bus.children(frame) if self.bus.role(p) == "dialog"]
                self.assertEqual(dialogs, [dialog], "one dialog, the same one")
                self.assertTrue([p for p in self.bus.walk(dialog)
                                 if FOCUSED_BIT in (self.bus.states(p) or set())],
                                "nothing in the dialog has the focus")
                stolen = [p for p in behind if FOCUSED_BIT in (self.bus.states(p) or set())]
                self.assertFalse(stolen, "the focus left the dialog for "
                                 f"{[self.bus.describe(p) for p in stolen]}")
                self.assertUnchanged(before, after, what)
        self.key("Escape")
        self.wait(lambda: not self.bus.find("dialog"), f"{title!r} to end")

    def test_nothing_reaches_past_an_open_dialog(self):
        self.rich_window()
        self.check_modal(lambda: self.key("ctrl+w"), CLOSE_QUESTION)
        self.check_modal(lambda: self.key("F2"), RENAME_DIALOG)
        self.check_modal(lambda: self.key("ctrl+shift+a"), TAB_LIST)
        # With the dialog gone, each control follows its own rule again.
        tabs = len(self.bus.find("page tab"))
        self.press(NEW_TAB)
        self.wait(lambda: len(self.bus.find("page tab")) == tabs + 1, "a new tab")
        self.close_cleanly()


if __name__ == "__main__":
    main(__doc__)
