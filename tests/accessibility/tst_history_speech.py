#!/usr/bin/python3
"""What a screen reader says after an undo, a redo or a reopen.

Runs Debian's Orca beside the built application on a private X server and accessibility bus
(desktop_session's screen reader), presses real keys, and checks what Orca says right after each:
the tab or panel row that came back and has the focus, or, where something was taken away, the
announcement that names the step ("元に戻す: …", "やり直し: …").

usage: tst_history_speech.py <application binary> [unittest options]
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Session, SessionError  # noqa: E402

BINARY = None
OPEN_LEFT = "左サイドバーを開く"


class HistorySpeechTest(unittest.TestCase):
    def setUp(self):
        self.s = Session(BINARY, screen_reader=True)
        self.orca = self.s.reader

    def tearDown(self):
        self.s.stop()

    def wait(self, probe, what, timeout=5.0):
        try:
            return self.s.wait_for(probe, what, timeout)
        except SessionError as error:
            self.fail(f"{error}\n--- tree ---\n{self.s.dump()}")

    def press(self, *keys):
        """Presses the keys once Orca is done with everything before: what it says from here on
        belongs to this moment."""
        self.orca.settle()
        self.orca.mark()
        self.s.key(*keys)

    def heard(self, moment, *parts):
        said = self.orca.wait_until_said(*parts)
        print(f"  {moment}: {said}", file=sys.stderr)
        missing = [part for part in parts if part not in "\n".join(said)]
        self.assertFalse(missing, f"{moment}: Orca never said {missing}; it said {said}")

    def tabs(self):
        return [n.name for n in self.s.find("page tab list").children if n.role == "page tab"]

    def panel_rows(self):
        return [n.name for n in self.s.find_all("list item")
                if n.description.startswith("type: ")]

    def test_tabs_taken_away_and_brought_back(self):
        self.press("ctrl+t")
        self.wait(lambda: self.tabs() == ["Tab 1", "Tab 2"], "two tabs")
        # Undoing the add takes the tab away: nothing to focus, so the step is announced.
        self.press("ctrl+z")
        self.wait(lambda: self.tabs() == ["Tab 1"], "the add undone")
        self.heard("Ctrl+Z after an add", "元に戻す: タブの追加")
        # Redone, the tab is back, active and focused.
        self.press("ctrl+shift+z")
        self.wait(lambda: self.tabs() == ["Tab 1", "Tab 2"], "the add redone")
        self.heard("Ctrl+Shift+Z", "Tab 2", "page tab")
        # The same announcement again is spoken again.
        self.press("ctrl+z")
        self.heard("Ctrl+Z again", "元に戻す: タブの追加")

        # Closed through the close question, then reopened: the tab has the focus again.
        self.press("ctrl+y")
        self.wait(lambda: self.tabs() == ["Tab 1", "Tab 2"], "the add redone again")
        self.press("ctrl+w")
        self.s.find("dialog", "タブを閉じますか？")
        self.press("Return")
        self.wait(lambda: self.tabs() == ["Tab 1"], "Tab 2 closed")
        self.press("ctrl+shift+t")
        self.wait(lambda: self.tabs() == ["Tab 1", "Tab 2"], "Tab 2 reopened")
        self.heard("Ctrl+Shift+T", "Tab 2", "page tab")

    def test_a_panel_deleted_brought_back_and_deleted_again(self):
        s = self.s
        s.click(s.find("push button", OPEN_LEFT))
        self.wait(lambda: len(self.panel_rows()) == 3, "three panel rows")
        for _ in range(40):
            node = s.focused()
            if node is not None and node.role == "list item" and node.name in self.panel_rows():
                break
            self.press("Tab")
        labels = self.panel_rows()
        deleted = s.focused().name
        self.press("Delete")
        self.wait(lambda: deleted not in self.panel_rows(), "the panel deleted")
        # The row comes back with the keyboard on it.
        self.press("ctrl+z")
        self.wait(lambda: self.panel_rows() == labels, "the panel back")
        self.heard("Ctrl+Z after a delete", deleted)
        # Deleted again: announced.
        self.press("ctrl+shift+z")
        self.wait(lambda: deleted not in self.panel_rows(), "the delete redone")
        self.heard("Ctrl+Shift+Z", "やり直し: パネルの削除")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
