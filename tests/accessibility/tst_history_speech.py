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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import SpeechTest, main  # noqa: E402

OPEN_LEFT = "左サイドバーを開く"
ADD_ITEM = "コンテンツ追加（2x2）"
GRID = "グリッドワークスペース"


class HistorySpeechTest(SpeechTest):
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

    def grid_items(self):
        return [n.name for n in self.s.find("table", GRID).children if n.role == "table row"]

    def test_a_card_removed_brought_back_and_removed_again(self):
        s = self.s
        add = s.find("push button", ADD_ITEM)
        s.click(add)
        s.click(add)
        self.wait(lambda: self.grid_items() == ["Item 1", "Item 2"], "two cards")
        for _ in range(40):
            node = s.focused()
            if node is not None and node.role == "table row":
                break
            self.press("Tab")
        # The removal says what went and which card is active now.
        self.press("Delete")
        self.wait(lambda: self.grid_items() == ["Item 1"], "Item 2 removed")
        self.heard("Delete on the grid", "「Item 2」を削除しました。選択中: Item 1")
        # Brought back as the active card, with the keyboard on it.
        self.press("ctrl+z")
        self.wait(lambda: self.grid_items() == ["Item 1", "Item 2"], "Item 2 back")
        self.heard("Ctrl+Z after a removal", "Item 2")
        self.press("ctrl+shift+z")
        self.wait(lambda: self.grid_items() == ["Item 1"], "the removal redone")
        self.heard("Ctrl+Shift+Z", "やり直し: アイテムの削除")


if __name__ == "__main__":
    main(__doc__)
