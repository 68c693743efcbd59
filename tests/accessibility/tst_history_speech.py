#!/usr/bin/python3
"""What a screen reader says after an undo or a redo that took something away.

Runs Debian's Orca 43 (as its launcher would, see ORCA) headless beside the built application, on the same private X server and
accessibility bus: no speech server (SPEECHD_ADDRESS names a socket that does not exist), and
--debug-file, where Orca writes every utterance as a "SPEECH OUTPUT: '...'" line. Real keys go
through the X server.

usage: tst_history_speech.py <application binary> [unittest options]
"""
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Session, SessionError  # noqa: E402

BINARY = None
# Orca's own start-up, without its check for other Orca processes of this user: other sessions on
# the machine may run one, and this one must neither stop theirs nor be refused because of them.
# Running as python3, it is no "orca" process that theirs would refuse to start beside. Its log
# is written line by line, so an utterance can be read as soon as it is made.
ORCA = """
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""
OPEN_LEFT = "左サイドバーを開く"
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{'established")


class SpeechTest(unittest.TestCase):
    def setUp(self):
        self.s = Session(BINARY)
        home = os.path.join(self.s.folder, "home")
        os.makedirs(home)
        self.log = os.path.join(self.s.folder, "orca-debug.txt")
        env = dict(self.s.env, HOME=home, SPEECHD_CMD="/bin/false",
                   SPEECHD_ADDRESS="unix_socket:" + os.path.join(self.s.folder, "no-speechd"))
        self.s.processes.spawn(["/usr/bin/python3", "-c", ORCA, self.log], env, "orca.log")
        # Orca is ready once it has greeted and read the window; keys before that wait long.
        deadline = time.monotonic() + 60
        while not any("File Manager" in u for u in self.utterances()):
            if time.monotonic() > deadline:
                self.fail(f"Orca never read the window; it said {self.utterances()!r}")
            time.sleep(0.5)

    def tearDown(self):
        self.s.stop()

    def utterances(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return [m.group(1) for m in SPEECH.finditer(log.read())]
        except OSError:
            return []

    def hears(self, text, after, timeout=10.0):
        """Waits until Orca has said something containing `text` since utterance `after`."""
        try:
            self.s.wait_for(lambda: any(text in u for u in self.utterances()[after:]),
                            f"Orca to say {text!r}", timeout)
        except SessionError:
            self.fail(f"Orca did not say {text!r}; it said {self.utterances()[after:]!r}")

    def test_an_undone_add_is_spoken_each_time(self):
        s = self.s
        s.key("ctrl+t")
        mark = len(self.utterances())
        s.key("ctrl+z")
        self.hears("元に戻す: タブの追加", mark)
        # Redone and undone again while the notice still shows: it is spoken again.
        s.key("ctrl+shift+z")
        mark = len(self.utterances())
        s.key("ctrl+z")
        self.hears("元に戻す: タブの追加", mark)

    def test_a_redone_panel_delete_is_spoken(self):
        s = self.s
        s.click(s.find("push button", OPEN_LEFT))
        rows = lambda: [n for n in s.find_all("list item") if n.description.startswith("type: ")]
        s.wait_for(lambda: len(rows()) == 3, "three panel rows")
        for _ in range(40):
            node = s.focused()
            if node is not None and node.role == "list item":
                break
            s.key("Tab")
        s.key("Delete")
        s.wait_for(lambda: len(rows()) == 2, "the panel deleted")
        s.key("ctrl+z")
        s.wait_for(lambda: len(rows()) == 3, "the panel back")
        mark = len(self.utterances())
        s.key("ctrl+shift+z")
        self.hears("やり直し: パネルの削除", mark)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
