"""What one request of an assistive client costs the application, by kind of request.

A screen reader learns everything by asking, one D-Bus request per fact, so the cost of a focus
change with a screen reader listening is about the number of requests times what each request
costs. This client sends the requests that Orca sends while it presents a focused tab or grid
item, each kind many times in a row, to the application's root, to a tab in the middle of the tab
strip and to an item in the middle of the grid, and reads the application's CPU time (every
thread) from /proc before and after each batch. The root's plain requests are the floor: what
Qt's bridge and D-Bus cost for a request that does no work in the application.

Used by run_screen_reader_cost.py (--requests N) on the window the benchmark program shows, before
it measures anything else.
"""
import os
import time

from gi.repository import Gio, GLib

ROOT = "/org/a11y/atspi/accessible/root"
ACCESSIBLE = "org.a11y.atspi.Accessible"
ACTION = "org.a11y.atspi.Action"
PROPERTIES = "org.freedesktop.DBus.Properties"
DBUS = ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus")

# What Orca 43 asks of the object it presents, in the order of how often it asks it.
REQUESTS = [
    ("Get Name", PROPERTIES, "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Name"))),
    ("GetState", ACCESSIBLE, "GetState", None),
    ("GetAttributes", ACCESSIBLE, "GetAttributes", None),
    ("GetIndexInParent", ACCESSIBLE, "GetIndexInParent", None),
    ("GetRelationSet", ACCESSIBLE, "GetRelationSet", None),
    ("Get Parent", PROPERTIES, "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Parent"))),
    ("Get Description", PROPERTIES, "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Description"))),
    ("GetRole", ACCESSIBLE, "GetRole", None),
    ("Get NActions", PROPERTIES, "Get", GLib.Variant("(ss)", (ACTION, "NActions"))),
]


def cpu_seconds(pid):
    """The CPU time the process has used so far, every thread, in seconds."""
    fields = open(f"/proc/{pid}/stat", encoding="ascii").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class _Client:
    def __init__(self, address, pid):
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        self.name = self._name_of(pid)

    def _call(self, destination, path, interface, method, args):
        return self.bus.call_sync(destination, path, interface, method, args, None,
                                  Gio.DBusCallFlags.NONE, 20000, None).unpack()

    def _name_of(self, pid):
        for name in self._call(*DBUS, "ListNames", None)[0]:
            if not name.startswith(":"):
                continue
            try:
                if self._call(*DBUS, "GetConnectionUnixProcessID",
                              GLib.Variant("(s)", (name,)))[0] == pid:
                    return name
            except GLib.Error:
                continue
        raise RuntimeError(f"process {pid} is not on the accessibility bus")

    def ask(self, path, interface, method, args=None):
        return self._call(self.name, path, interface, method, args)

    def role(self, path):
        return self.ask(path, ACCESSIBLE, "GetRoleName")[0]

    def child_count(self, path):
        return self.ask(path, PROPERTIES, "Get",
                        GLib.Variant("(ss)", (ACCESSIBLE, "ChildCount")))[0]

    def child(self, path, index):
        return self.ask(path, ACCESSIBLE, "GetChildAtIndex", GLib.Variant("(i)", (index,)))[0][1]

    def find(self, role, limit=400):
        """The first object of the role, breadth first; big lists are not walked into."""
        todo = [ROOT]
        while todo and limit > 0:
            path = todo.pop(0)
            limit -= 1
            if self.role(path) == role:
                return path
            count = self.child_count(path)
            if count <= 200:
                todo.extend(self.child(path, index) for index in range(count))
        raise RuntimeError(f"no {role} in the window")


def measure(address, pid, repetitions):
    """Returns [(object, request, microseconds of the application's CPU per request)]."""
    client = _Client(address, pid)
    strip = client.find("page tab list")
    grid = client.find("table")
    targets = [("root", ROOT),
               ("middle tab", client.child(strip, client.child_count(strip) // 2)),
               ("middle item", client.child(grid, client.child_count(grid) // 2))]
    # The program waits for its signal to measure with a timer running: what it spends idle is
    # taken off each batch.
    idle_start, idle_clock = cpu_seconds(pid), time.monotonic()
    time.sleep(2.0)
    idle_rate = (cpu_seconds(pid) - idle_start) / (time.monotonic() - idle_clock)
    rows = []
    for label, path in targets:
        for request, interface, method, args in REQUESTS:
            if request == "Get NActions" and label == "root":
                continue
            time.sleep(0.2)
            before, clock = cpu_seconds(pid), time.monotonic()
            for _ in range(repetitions):
                client.ask(path, interface, method, args)
            # The answer to the last request is written before the application's thread
            # has finished with it: let it settle before reading the clock.
            time.sleep(0.2)
            spent = cpu_seconds(pid) - before - idle_rate * (time.monotonic() - clock)
            rows.append((label, request, 1e6 * spent / repetitions))
    return rows
