"""A real Japanese input method for a desktop session: IBus with the Anthy engine.

start(session) is a desktop_session before_app hook: it starts ibus-daemon for the session's
display under a private home, waits until the daemon's address file for that display exists
(Qt's ibus input context reads it once, when the application starts, and never looks again),
makes Anthy the engine, and returns the environment that puts the application on it.

Needs Debian's ibus and ibus-anthy. Anthy's engine is a Python program run as `python3` from the
daemon's PATH and imports Debian's gi modules, so the daemon gets a PATH of system directories
only, whatever Python the caller runs.
"""
import os

from gi.repository import Gio, GLib

import private_home

ENGINE = "anthy"
# Anthy starts in Latin input, which passes keys through; Ctrl+J turns hiragana on.
HIRAGANA_KEYS = "ctrl+j"
# A caller's Python set-up must not reach the engine's Debian Python.
PYTHON_VARIABLES = ("PYTHONPATH", "PYTHONHOME", "PYTHONSTARTUP", "PYTHONUSERBASE", "VIRTUAL_ENV",
                    "PYENV_VERSION", "PYENV_ROOT", "CONDA_PREFIX")


InputMethodError = private_home.InputMethodError


def _machine_id():
    # The order in which libdbus (Qt) and IBus both look.
    for path in ("/var/lib/dbus/machine-id", "/etc/machine-id"):
        try:
            with open(path, encoding="ascii") as f:
                found = f.read().strip()
        except OSError:
            continue
        if found:
            return found
    raise InputMethodError("no D-Bus machine id (/var/lib/dbus/machine-id or /etc/machine-id);"
                           " Debian's dbus-daemon package makes one when it is installed")


def address_file(home, display):
    """Where the daemon writes its address and Qt looks for it: under the home directory, named
    after the machine and the X display number (display ':5' or ':5.0')."""
    number = display.split(":", 1)[1].split(".", 1)[0]
    return os.path.join(home, ".config", "ibus", "bus", f"{_machine_id()}-unix-{number}")


def _read_address(path):
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return None
    values = dict(line.split("=", 1) for line in lines if "=" in line and not line.startswith("#"))
    address, pid = values.get("IBUS_ADDRESS"), values.get("IBUS_DAEMON_PID", "")
    if not address or not pid.isdigit():
        return None
    try:
        os.kill(int(pid), 0)
    except OSError:
        return None
    return address


def start(session, timeout=30.0, xim=False):
    """With `xim`, the daemon also serves X programs through its XIM server (ibus-x11), which
    is how a program that has no IBus client of its own, such as one under Wine, reaches it."""
    home_env = private_home.make(session)
    env = {k: v for k, v in session.env.items() if k not in PYTHON_VARIABLES}
    env.update(home_env, PATH=private_home.SYSTEM_PATH,
               # Defaults only, and nothing written outside the private home.
               GSETTINGS_BACKEND="memory")
    path = address_file(home_env["HOME"], env["DISPLAY"])
    daemon = session.processes.spawn(
        ["ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=disable",
         "--verbose", *(["--xim"] if xim else [])], env, "ibus.log")

    address = private_home.wait_until_ready(
        session, daemon, lambda: _read_address(path), f"ibus-daemon wrote no address to {path}",
        "ibus.log", timeout)

    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    try:
        # The daemon gives this engine to every input context that gets the focus; it starts
        # Anthy's engine process on first use.
        bus.call_sync("org.freedesktop.IBus", "/org/freedesktop/IBus", "org.freedesktop.IBus",
                      "SetGlobalEngine", GLib.Variant("(s)", (ENGINE,)), None,
                      Gio.DBusCallFlags.NONE, 20000, None)
    except GLib.Error as error:
        raise InputMethodError(f"IBus refused the {ENGINE} engine: {error.message}\n"
                               + _log(session)) from None
    finally:
        bus.close_sync(None)

    return dict(home_env, QT_IM_MODULE="ibus")


def _log(session):
    return private_home.log_tail(session, "ibus.log")
