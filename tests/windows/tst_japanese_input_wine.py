#!/usr/bin/python3
"""Japanese typed through a real X input method into the Windows build under Wine.

On Windows, Japanese reaches the program as IME messages (WM_IME_STARTCOMPOSITION,
WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION) that Qt's Windows input context turns into the
composition and the committed text. Under Wine, winex11 makes those messages from an X input
method's XIM conversation: the composition from its on-the-spot drawing callbacks, the committed
text from its commit. So here the zip's program runs under Wine on a private Xvfb with fcitx5 or
IBus, each with Anthy, serving X programs through XIM, and real keys (xdotool) type romaji into
the tab rename dialog.

Wine asks for the on-the-spot style only while the Windows locale is Chinese, Japanese or Korean
(otherwise the input method holds the composition in a window of its own, which a headless run
does not have, and the program sees only the commit), so the program runs in a Japanese locale,
compiled into the test's folder with localedef, as a Japanese user's Windows is.

Nothing of the program's state is read from inside it: what the field and the tab strip show is
compared on screenshots, and the field's text is read back the way a user copies it, with
Ctrl+A and Ctrl+C, from the X clipboard that Wine's own clipboard fills. Caret blinking is off in
the prefix, so that an unchanged field is an unchanged picture.

usage: tst_japanese_input_wine.py <the zip, or the folder it unpacks to>
                                  [Fcitx5WineJapaneseInput | IBusWineJapaneseInput]
                                  [unittest options]
Needs Debian's wine, xvfb, xdotool, xclip, imagemagick, dbus-daemon, locales (the ja_JP source
for localedef), python3-gi, and fcitx5 + fcitx5-anthy, or ibus + ibus-anthy; a case is skipped,
saying what is missing, without them. WINEDEBUG (e.g. +imm,+xim) is passed to the program; its
output is printed when a case times out. FM_KEEP_SESSION=1 keeps each case's folder (the
screenshots it compared, the program's and the input method's logs) and prints where it is.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "input_method"))
sys.path.insert(0, os.path.join(HERE, "..", "accessibility"))
import fcitx5_anthy  # noqa: E402
import ibus_anthy  # noqa: E402
from desktop_session import _Processes, _send_delete_window  # noqa: E402

TITLE = "File Manager"
PROGRAM = "file-manager-shell.exe"
LOCALE = "ja_JP.UTF-8"
SCREEN = (1600, 1000)

# Long enough for a key to travel to the input method, back through Wine and to Qt, and for the
# window to repaint; used only where a case shows that something did NOT happen.
ANSWER_TIME = 1.0
# ImageMagick's AE count of differing pixels, at a fuzz that ignores antialiasing noise. With the
# caret still, a region that did not change differs by 0; one Latin glyph typed, with the
# caret's move, changes about 80, a dialog or a chip's new title thousands.
SAME = 5
CHANGED = 30
# winex11 throws away a commit that Xlib still holds when a reset reaches it (see the IBus case
# below). With fcitx5 that race lost none of 13 commits while the machine was idle and 4 of 9
# while other builds shared it, so the composition is typed again, up to this many times in
# all, before the case fails; a commit that never arrives still fails.
COMMIT_ATTEMPTS = 4


def missing_requirements(framework):
    """What this machine lacks for a case with this framework, as Debian package names."""
    needs = {"wine": "wine", "Xvfb": "xvfb", "xdotool": "xdotool", "xclip": "xclip",
             "compare": "imagemagick", "import": "imagemagick", "dbus-daemon": "dbus-daemon",
             "localedef": "libc-bin"}
    if framework == "fcitx5":
        needs["fcitx5"] = "fcitx5"
        files = {"/usr/share/fcitx5/addon/anthy.conf": "fcitx5-anthy",
                 "/usr/share/fcitx5/addon/xim.conf": "fcitx5-modules"}
    else:
        needs["ibus-daemon"] = "ibus"
        files = {"/usr/share/ibus/component/anthy.xml": "ibus-anthy",
                 "/usr/libexec/ibus-x11": "ibus"}
    files["/usr/share/i18n/locales/ja_JP"] = "locales"
    missing = {package for tool, package in needs.items() if shutil.which(tool) is None}
    missing |= {package for path, package in files.items() if not os.path.exists(path)}
    return sorted(missing)


class WineSetup:
    """What every case shares, made once per run: the program's folder, the Japanese locale and
    a booted Wine prefix."""

    instance = None

    def __init__(self, program_source):
        self.folder = tempfile.mkdtemp(prefix="fm-wine-ime-")
        self.program = self._unpack(program_source)
        self.locales = os.path.join(self.folder, "locales")
        os.makedirs(self.locales)
        done = subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8",
                               os.path.join(self.locales, LOCALE)],
                              capture_output=True, text=True, timeout=120)
        if done.returncode not in (0, 1):  # 1: written, with warnings
            raise RuntimeError(f"localedef could not compile {LOCALE}: {done.stderr}")
        self.prefix = os.path.join(self.folder, "prefix")
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.home)
        self.booted = False

    def _unpack(self, source):
        if os.path.isdir(source):
            folder = source
        else:
            folder = os.path.join(self.folder, "program")
            with zipfile.ZipFile(source) as z:
                z.extractall(folder)
        found = [os.path.join(d, PROGRAM) for d, _, names in os.walk(folder) if PROGRAM in names]
        if len(found) != 1:
            raise RuntimeError(f"{source} holds {len(found)} {PROGRAM}")
        return found[0]

    def env(self, display):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("WINE", "LC_", "QT_")) and k not in ("LANG", "LANGUAGE")}
        env.update(WINEPREFIX=self.prefix, WINEDEBUG=os.environ.get("WINEDEBUG", "-all"),
                   WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY=display, HOME=self.home,
                   LANG=LOCALE, LOCPATH=self.locales)
        return env

    def boot(self, display):
        """Boots the prefix once, in the Japanese locale the program runs in."""
        if self.booted:
            return
        env = self.env(display)
        subprocess.run(["wineboot", "-i"], env=env, check=True, capture_output=True, timeout=300)
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                        "CursorBlinkRate", "/t", "REG_SZ", "/d", "-1", "/f"], env=env,
                       check=True, capture_output=True, timeout=120)
        subprocess.run(["wineserver", "-w"], env=env, timeout=300)
        self.booted = True

    @classmethod
    def get(cls):
        if cls.instance is None:
            cls.instance = WineSetup(WineJapaneseInputCases.program_source)
        return cls.instance

    @classmethod
    def end(cls):
        if cls.instance is not None:
            shutil.rmtree(cls.instance.folder, ignore_errors=True)
            cls.instance = None


class Desktop:
    """A private X server and D-Bus session: what an input method's start() hook expects of a
    session (folder, processes, env)."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="fm-wine-ime-session-")
        self.processes = _Processes(self.folder)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY",
                            "XMODIFIERS", "GTK_IM_MODULE", "QT_IM_MODULE")}
        try:
            env["DISPLAY"] = ":" + self.processes.spawn_reading(
                ["Xvfb", "-displayfd", "{fd}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                 "-nolisten", "tcp", "-noreset"], env, "xvfb.log", "the Xvfb display")
            env["DBUS_SESSION_BUS_ADDRESS"] = self.processes.spawn_reading(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
                env, "dbus.log", "the session bus address")
        except BaseException:
            self.stop()
            raise
        self.env = env

    def stop(self):
        self.processes.end()
        if os.environ.get("FM_KEEP_SESSION"):
            print(f"\n  kept {self.folder}", file=sys.stderr)
        else:
            shutil.rmtree(self.folder, ignore_errors=True)

    def log(self, name):
        try:
            with open(os.path.join(self.folder, name), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""


class WineJapaneseInputCases:
    """The cases, for a TestCase whose `framework` names the input method ("fcitx5" or "ibus")."""

    program_source = None
    framework = None

    # ---- the session: X, D-Bus, the input method, the program under Wine

    def setUp(self):
        missing = missing_requirements(self.framework)
        if missing:
            self.skipTest(f"needs Debian's {', '.join(missing)}")
        self.wine = WineSetup.get()
        self.desktop = Desktop()
        self.addCleanup(self.desktop.stop)
        self.wine.boot(self.desktop.env["DISPLAY"])
        if self.framework == "fcitx5":
            fcitx5_anthy.start(self.desktop, xim=True)
            self.hiragana_keys, modifier = fcitx5_anthy.HIRAGANA_KEYS, "@im=fcitx"
        else:
            ibus_anthy.start(self.desktop, xim=True)
            self.hiragana_keys, modifier = ibus_anthy.HIRAGANA_KEYS, "@im=ibus"
        env = dict(self.wine.env(self.desktop.env["DISPLAY"]), XMODIFIERS=modifier)
        self.addCleanup(self.end_wine, env)
        self.app = self.desktop.processes.spawn(["wine", self.wine.program], env, "app.log")
        self.window = self.wait(self.find_window, "a window titled " + TITLE, timeout=60)
        # The first paint, and the input method's connection, which Wine opens with the window.
        time.sleep(1.5)
        self.xdotool("windowfocus", "--sync", self.window)
        self.geometry = self.window_geometry()
        self.shots = 0

    def end_wine(self, env):
        if self.app.poll() is None:
            _send_delete_window(self.desktop.env["DISPLAY"], int(self.window))
            try:
                self.app.wait(20)
            except subprocess.TimeoutExpired:
                pass
        # The prefix's wineserver and explorer (which owns the clipboard) belong to this display.
        subprocess.run(["wineserver", "-k"], env=env, timeout=60)
        subprocess.run(["wineserver", "-w"], env=env, timeout=60)

    def fail_with_logs(self, message):
        logs = "\n".join(f"--- {name} ---\n{self.desktop.log(name)[-4000:]}"
                         for name in ("app.log", "fcitx5.log", "ibus.log")
                         if self.desktop.log(name))
        self.fail(f"{message}\n{logs}")

    # ---- X

    def xdotool(self, *args):
        done = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                              timeout=60, env=self.desktop.env)
        if done.returncode != 0:
            self.fail(f"xdotool {args}: {done.stderr.strip()}")
        return done.stdout

    def find_window(self):
        if self.app.poll() is not None:
            self.fail_with_logs(f"the program exited with {self.app.returncode}")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                "^" + re.escape(TITLE) + "$"],
                               capture_output=True, text=True, timeout=10, env=self.desktop.env)
        ids = found.stdout.split()
        return ids[0] if ids else None

    def window_geometry(self):
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", self.window).split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def key(self, *names):
        self.xdotool("key", "--delay", 60, *names)

    def type_text(self, text):
        self.xdotool("type", "--delay", 60, "--", text)

    def with_ctrl(self, *letters):
        """Ctrl held the way a hand holds it: a key forwarded by the input method reaches Wine
        after a round trip, and Wine reads Ctrl's state when it arrives, not when it was
        pressed."""
        self.xdotool("keydown", "ctrl")
        time.sleep(0.3)
        for letter in letters:
            self.key(letter)
            time.sleep(0.3)
        self.xdotool("keyup", "ctrl")

    def wait(self, probe, what, timeout=10.0):
        deadline = time.monotonic() + timeout
        while True:
            found = probe()
            if found:
                return found
            if time.monotonic() > deadline:
                self.fail_with_logs(f"timed out after {timeout} s waiting for {what}")
            time.sleep(0.1)

    # ---- what the screen shows

    def card(self):
        """The middle of the window, where the rename dialog's card shows."""
        x, y, w, h = self.geometry
        return (x + w // 2 - 150, y + h // 2 - 60, 300, 90)

    def strip(self):
        """The command bar and the tab strip: the top 120 px of the window."""
        x, y, w, _ = self.geometry
        return (x, y + 48, w, 72)

    def shot(self, region):
        self.shots += 1
        path = os.path.join(self.desktop.folder, f"shot-{self.shots:03}.png")
        x, y, w, h = region
        subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                        path], env=self.desktop.env, check=True, capture_output=True,
                       timeout=30)
        return path

    @staticmethod
    def changed_pixels(before, after):
        compare = subprocess.run(["compare", "-metric", "AE", "-fuzz", "3%", before, after,
                                  "null:"], capture_output=True, text=True, timeout=30)
        try:
            return int(float(compare.stderr.split()[0]))
        except (IndexError, ValueError):
            raise AssertionError(f"compare: {compare.stderr}") from None

    def settled(self, region, what, differs_from=None, same_as=None, timeout=10.0):
        """Waits until the region differs from one picture (or matches another) and holds
        still over two shots; returns its picture."""
        last = self.shot(region)

        def probe():
            nonlocal last
            now = self.shot(region)
            still = self.changed_pixels(last, now) <= SAME
            last = now
            if not still:
                return None
            if differs_from and self.changed_pixels(differs_from, now) < CHANGED:
                return None
            if same_as and self.changed_pixels(same_as, now) > SAME:
                return None
            return now

        return self.wait(probe, what, timeout)

    def unchanged(self, region, picture, what):
        time.sleep(ANSWER_TIME)
        changed = self.changed_pixels(picture, self.shot(region))
        self.assertLessEqual(changed, SAME, f"{what} ({changed} pixels changed)")

    # ---- the clipboard

    def field_text(self):
        """The focused field's whole text, copied as a user copies it, from the X clipboard
        that Wine's clipboard fills."""
        # The clipboard is emptied first, so that a copy that never happens reads as "".
        holder = self.desktop.processes.spawn(["xclip", "-selection", "clipboard", "-i",
                                               "-quiet"], self.desktop.env, "xclip.log")
        self.wait(lambda: self.read_clipboard() == "", "the clipboard emptied", timeout=5)
        self.with_ctrl("a", "c")
        # An empty field copies nothing, and the clipboard stays empty.
        deadline = time.monotonic() + 3 * ANSWER_TIME
        while holder.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        return self.wait(self.read_clipboard, "the copied text", timeout=5) \
            if holder.poll() is not None else ""

    def read_clipboard(self):
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                              capture_output=True, timeout=10, env=self.desktop.env)
        return done.stdout.decode("utf-8", errors="replace") if done.returncode == 0 else None

    # ---- the dialog

    def open_rename_dialog(self, without_dialog):
        self.key("F2")
        return self.settled(self.card(), "the rename dialog", differs_from=without_dialog)

    def turn_on_hiragana(self, field):
        """The input method starts passing Latin keys through; its own keys turn hiragana on.
        `field` is the card's picture with the field as it is."""
        self.type_text("q")
        self.settled(self.card(), "a Latin key passed through", differs_from=field)
        self.key("BackSpace")
        self.settled(self.card(), "the Latin key taken back", same_as=field)
        self.key(self.hiragana_keys)
        time.sleep(0.5)

    def compose(self, romaji, before):
        """Types romaji, which Anthy holds as a composition drawn in the field."""
        self.type_text(romaji)
        return self.settled(self.card(), "the composition drawn in the field",
                            differs_from=before)

    # ---- the cases

    def test_enter_that_ends_a_composition_only_commits_it_and_renames_the_tab(self):
        without_dialog, strip = self.shot(self.card()), self.shot(self.strip())
        field = self.open_rename_dialog(without_dialog)
        # The dialog's scrim dims the strip while it shows.
        dimmed_strip = self.shot(self.strip())
        self.turn_on_hiragana(field)
        self.with_ctrl("a")
        selected = self.settled(self.card(), "the title selected", differs_from=field)
        for attempt in range(1, COMMIT_ATTEMPTS + 1):
            composing = self.compose("nihongo", selected)
            self.key("Return")
            committed = self.settled(self.card(), "the composition committed",
                                     differs_from=composing)
            self.unchanged(self.card(), committed,
                           "the Enter that committed also ended the dialog")
            self.unchanged(self.strip(), dimmed_strip,
                           "the Enter that committed also renamed the tab")
            # Copying selects the whole field, which the next attempt's composition replaces.
            text = self.field_text()
            if text == "にほんご" or attempt == COMMIT_ATTEMPTS:
                break
            print(f"\n  attempt {attempt}: the field holds {text!r} after the commit; "
                  "composing again", file=sys.stderr)
            selected = self.settled(self.card(), "the field as copied")
        self.assertEqual(text, "にほんご", "the field's text after the commit")

        self.key("Return")
        self.settled(self.card(), "the dialog answered", same_as=without_dialog)
        renamed = self.settled(self.strip(), "the tab's chip renamed", differs_from=strip)
        # The title as the rename dialog offers it again.
        self.open_rename_dialog(without_dialog)
        self.assertEqual(self.field_text(), "にほんご", "the tab's title")
        self.key("Escape")
        self.settled(self.card(), "the dialog cancelled", same_as=without_dialog)
        self.unchanged(self.strip(), renamed, "a cancelled dialog changed the chip")

    def test_escape_that_cancels_a_composition_only_cancels_it(self):
        without_dialog, strip = self.shot(self.card()), self.shot(self.strip())
        field = self.open_rename_dialog(without_dialog)
        self.turn_on_hiragana(field)
        self.compose("kana", field)

        self.key("Escape")
        self.settled(self.card(), "the composition cancelled, the field as it was",
                     same_as=field)
        self.unchanged(self.card(), field, "the Escape that cancelled also ended the dialog")
        self.assertEqual(self.field_text(), "Tab 1", "the field's text after the cancel")

        # With nothing composed, Escape is the dialog's again.
        self.key("Escape")
        self.settled(self.card(), "the dialog cancelled", same_as=without_dialog)
        self.unchanged(self.strip(), strip, "the cancelled dialog renamed the tab")


class Fcitx5WineJapaneseInput(WineJapaneseInputCases, unittest.TestCase):
    framework = "fcitx5"


class IBusWineJapaneseInput(WineJapaneseInputCases, unittest.TestCase):
    framework = "ibus"

    # ibus-x11 ends the drawn composition before it sends the commit; Qt answers the end with a
    # cancel, which winex11 passes on as XmbResetIC, and frees unread what Xlib answers: the
    # commit it held for the next lookup. No lookup reaches Wine (its +xim trace), and the field
    # empties, in most runs.
    @unittest.skip("IBus's commit is lost between ibus-x11 and Wine's XIM bridge")
    def test_enter_that_ends_a_composition_only_commits_it_and_renames_the_tab(self):
        pass


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    WineJapaneseInputCases.program_source = os.path.abspath(sys.argv.pop(1))
    try:
        unittest.main(module="__main__", verbosity=2)
    finally:
        WineSetup.end()


if __name__ == "__main__":
    main()
