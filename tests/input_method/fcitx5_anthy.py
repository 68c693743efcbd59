"""A real Japanese input method for a desktop session: fcitx5 with the Anthy engine, Debian's
default input method framework for Japanese.

start(session) is a desktop_session before_app hook: it writes a configuration of its own under
a private home (Anthy after the US keyboard in the one group, Control+Space as the trigger key,
one input state for the whole session), starts fcitx5 on the session's display and D-Bus
session bus with only the addons a headless run needs (no panel, tray or notification, which
would want a compositor or a desktop), waits until its D-Bus front end answers, and returns the
environment that puts the application on it through Qt's fcitx5 input context.

Needs Debian's fcitx5, fcitx5-anthy and fcitx5-frontend-qt6.
"""
import os

from gi.repository import Gio, GLib

import private_home

# Anthy starts in hiragana once the trigger key turns the input method on.
HIRAGANA_KEYS = "ctrl+space"
# The core, the X and D-Bus connections, the D-Bus front end Qt's input context talks to, and
# the two input methods; nothing that draws.
ADDONS = "dbus,dbusfrontend,xcb,keyboard,anthy"
SERVICE = "org.fcitx.Fcitx5"

PROFILE = """\
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
"""

CONFIG = """\
[Hotkey]
EnumerateWithTriggerKeys=True
EnumerateSkipFirst=False

[Hotkey/TriggerKeys]
0=Control+space

[Hotkey/EnumerateForwardKeys]

[Hotkey/EnumerateBackwardKeys]

[Hotkey/ActivateKeys]

[Hotkey/DeactivateKeys]

[Behavior]
ActiveByDefault=False
ShareInputState=All
ShowInputMethodInformation=False
showInputMethodInformationWhenFocusIn=False
"""


# With the XIM front end, the composition is drawn by the program (on the spot) rather than in
# fcitx5's own window, which a headless run does not have.
XIM_CONFIG = """\
UseOnTheSpot=True
"""

InputMethodError = private_home.InputMethodError


def _write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def _owner_pid(bus):
    """The process that owns the service on the bus, or None. The session bus outlives each
    test's session, so the owner must be this session's daemon, not one just ended."""
    try:
        reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                              GLib.Variant("(s)", (SERVICE,)), None, Gio.DBusCallFlags.NONE,
                              2000, None)
    except GLib.Error:
        return None
    return reply.unpack()[0]


def start(session, timeout=30.0, xim=False):
    """With `xim`, fcitx5 also serves X programs through its XIM front end, which is how a
    program that has no fcitx5 client of its own, such as one under Wine, reaches it."""
    home_env = private_home.make(session)
    config_home = home_env["XDG_CONFIG_HOME"]
    _write(os.path.join(config_home, "fcitx5", "profile"), PROFILE)
    _write(os.path.join(config_home, "fcitx5", "config"), CONFIG)
    addons = ADDONS
    if xim:
        _write(os.path.join(config_home, "fcitx5", "conf", "xim.conf"), XIM_CONFIG)
        addons += ",xim"
    env = dict(session.env, PATH=private_home.SYSTEM_PATH, **home_env)
    daemon = session.processes.spawn(
        ["fcitx5", "--disable=all", f"--enable={addons}", "--verbose=default=4"], env,
        "fcitx5.log")

    bus = Gio.DBusConnection.new_for_address_sync(
        session.env["DBUS_SESSION_BUS_ADDRESS"], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    try:
        private_home.wait_until_ready(session, daemon, lambda: _owner_pid(bus) == daemon.pid,
                                      f"fcitx5 never answered as {SERVICE}", "fcitx5.log", timeout)
    finally:
        bus.close_sync(None)

    return dict(home_env, QT_IM_MODULE="fcitx")
