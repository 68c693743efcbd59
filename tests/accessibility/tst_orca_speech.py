#!/usr/bin/python3
"""What a real screen reader says while the window is used with the keyboard alone.

Runs Debian's Orca (default settings, no speech server: it writes each utterance into its debug
file) beside the built application on a private X server and accessibility bus, presses real keys
(xdotool), and checks that what Orca says right after each press names what a sighted user sees
at that moment: the focused tab, the grid's active item and its place and size, the sidebar's
width, the focused panel row, and the dialogs' titles, messages and fields.

usage: tst_orca_speech.py <application binary> [unittest options]
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import SessionError, SpeechTest, main  # noqa: E402


ADD_ITEM = "コンテンツ追加（2x2）"
OPEN_LEFT = "左サイドバーを開く"
HANDLE = "サイドバーの幅"
GRID = "グリッドワークスペース"
CLOSE_TITLE = "タブを閉じますか？"
CLOSE_MESSAGE = "このタブに紐づくワークスペース状態を保存しますか？"
SAVE_AND_CLOSE = "保存して閉じる"
RENAME_TITLE = "タブ名を変更"
RENAME_FIELD = "タブ名"
PLACE = re.compile(r"列 \d+、行 \d+")
TAB_MENU = ["タブを閉じる", "タブのリネーム", "ワークスペースの保存", "タブの複製"]
ADD_MENU = ["開いている項目", "管理ルート", "フォルダ履歴", "ファイル履歴", "アクティブフォルダ情報",
            "アクティブファイル情報", "ワークスペースタグ", "フォルダタグ", "ファイルタグ", "タグ一覧",
            "検索", "ショートカット"]
ADD_PANEL = "追加"
TAB_COUNT = "タブ {} 個"
TAB_PLACE = "{}, {} / {}"
TAB_LIST = "タブ一覧"
FIND_TAB = "タブを検索"
MATCH_COUNT = "{} / {} 件"


def _shows(node):
    return (node.role, node.name, node.description) if node is not None else None


class OrcaSpeechTest(SpeechTest):
    def tearDown(self):
        # A sanitizer build reports what Orca's questions set off in the application's log.
        log = self.s.app_log()
        super().tearDown()
        self.assertNotRegex(log, r"ERROR: AddressSanitizer|runtime error:",
                            "the application reported a fault")

    # ---- helpers

    def tab_into(self, match, what, limit=60):
        """Presses Tab, one press at a time, until the focused node matches; returns the node.
        Each press waits for the focus to move, so none overshoots."""
        for _ in range(limit):
            before = _shows(self.s.focused())
            self.press("Tab")
            try:
                node = self.s.wait_for(lambda: (lambda n: n if _shows(n) != before else None)(
                    self.s.focused()), "the focus to move", timeout=2.0)
            except SessionError:
                node = self.s.focused()
            if node is not None and match(node):
                return node
        self.fail(f"Tab never reached {what}; the focus is on {self.s.focused()!r}")

    def page_tabs(self):
        return [n for n in self.s.find("page tab list").children if n.role == "page tab"]

    def grid_items(self):
        return [n for n in self.s.find("table", GRID).children if n.role == "table row"]

    def active_item(self):
        return next(n for n in self.grid_items() if "selected" in n.states)

    def panel_rows(self):
        return [n for n in self.s.find_all("list item") if n.description.startswith("type: ")]

    # ---- the tab strip and its dialogs

    def test_tab_strip_and_its_dialogs(self):
        s = self.s
        s.key("ctrl+t", "ctrl+t")
        self.wait(lambda: len(self.page_tabs()) == 3, "three tabs")

        tab = self.tab_into(lambda n: n.role == "page tab", "the tab strip")
        self.assertEqual(tab.name, "Tab 3")
        with self.subTest("the focus enters the strip"):
            # How many tabs there are, said once after the tab, as a notification.
            said = self.heard("Tab into the strip", "Tab 3", "page tab", TAB_COUNT.format(3))
            self.assertEqual("\n".join(said).count(TAB_COUNT.format(3)), 1,
                             "the number of tabs said once")

        # Along the strip, and the active tab by Ctrl+Tab while the focus is in it: the keyboard
        # focus follows the active tab.
        for keys, title in (("Left", "Tab 2"), ("Home", "Tab 1"), ("Right", "Tab 2"),
                            ("End", "Tab 3"), ("ctrl+Tab", "Tab 1"),
                            ("ctrl+shift+Tab", "Tab 3"), ("ctrl+1", "Tab 1"), ("ctrl+9", "Tab 3"),
                            ("ctrl+Next", "Tab 1"), ("ctrl+Prior", "Tab 3"), ("ctrl+2", "Tab 2"),
                            ("ctrl+3", "Tab 3")):
            with self.subTest(keys=keys):
                self.press(keys)
                self.wait(lambda: _shows(s.focused())[:2] == ("page tab", title),
                          f"{keys}: the focus on {title}")
                self.heard(keys, title, "page tab")

        # The active tab moved one place and back: it keeps the focus, and its new place is said
        # in the strip's words.
        for keys, place in (("ctrl+shift+Prior", TAB_PLACE.format("Tab 3", 2, 3)),
                            ("ctrl+shift+Next", TAB_PLACE.format("Tab 3", 3, 3))):
            with self.subTest(keys=keys):
                self.press(keys)
                self.heard(keys, place)
        self.wait(lambda: [t.name for t in self.page_tabs()] == ["Tab 1", "Tab 2", "Tab 3"],
                  "Tab 3 back at its place")

        with self.subTest("the close question opens"):
            self.press("ctrl+w")
            s.find("dialog", CLOSE_TITLE)
            self.heard("Ctrl+W", CLOSE_TITLE, CLOSE_MESSAGE, SAVE_AND_CLOSE)

        # Enter saves and closes Tab 3; the keyboard goes to the tab that is active now.
        self.press("Return")
        self.wait(lambda: [t.name for t in self.page_tabs()] == ["Tab 1", "Tab 2"], "Tab 3 closed")
        with self.subTest("a tab closed by keys"):
            focus = self.wait(lambda: (lambda n: n if n and n.role == "page tab" else None)(
                s.focused()), "the focus on a tab")
            said = self.heard("Enter in the close question", focus.name, "page tab")
            # The focus comes back to the strip once the tab is gone, not while it is still there.
            self.assertNotIn("Tab 3", "\n".join(said), "the closed tab was spoken after the close")

        with self.subTest("the rename dialog opens"):
            title = next(t.name for t in self.page_tabs() if "selected" in t.states)
            self.press("F2")
            s.find("dialog", RENAME_TITLE)
            self.heard("F2", RENAME_TITLE, RENAME_FIELD, title)
        self.press("Escape")
        self.wait(lambda: not s.find_all("dialog"), "the dialog to go")

    # ---- the tab list

    def test_tab_list_says_how_many_tabs_it_shows(self):
        s = self.s
        s.key("ctrl+t", "ctrl+t")
        self.wait(lambda: len(self.page_tabs()) == 3, "three tabs")
        with self.subTest("the list opens with every tab"):
            self.press("ctrl+shift+a")
            s.find("dialog", TAB_LIST)
            self.heard("Ctrl+Shift+A", TAB_LIST, FIND_TAB, MATCH_COUNT.format(3, 3))
        with self.subTest("a filter says how many tabs it keeps, and the tab chosen"):
            self.orca.settle()
            self.orca.mark()
            s.type_text("2")
            self.heard("typing 2", MATCH_COUNT.format(1, 3), "Tab 2")
        with self.subTest("erased, every tab again with the active one chosen"):
            self.press("BackSpace")
            self.heard("BackSpace", MATCH_COUNT.format(3, 3), "Tab 3")
        with self.subTest("the arrows in the field say the tab they choose"):
            self.press("Up")
            self.heard("Up", "Tab 2")
        # Enter activates it; the list goes.
        self.press("Return")
        self.wait(lambda: not s.find_all("dialog"), "the list to go")
        self.wait(lambda: [t.name for t in self.page_tabs() if "selected" in t.states] == ["Tab 2"],
                  "Tab 2 active")

    # ---- the grid

    def test_grid_active_item_place_and_size(self):
        s = self.s
        self.tab_into(lambda n: n.name == ADD_ITEM, ADD_ITEM)
        s.key("space", "space")
        self.wait(lambda: len(self.grid_items()) == 2, "two items")
        first, second = self.grid_items()
        self.assertEqual((first.description, second.description),
                         ("列 1、行 1、幅 2、高さ 2", "列 3、行 1、幅 2、高さ 2"))

        self.tab_into(lambda n: n.role in ("table", "table row")
                      and (n.name == GRID or n.name.startswith("Item")), "the grid")
        with self.subTest("the focus enters the grid"):
            # The grid is a table of one column, one row an item: Orca says how many there are
            # as its size.
            said = self.heard("Tab into the grid", "Item 2", "列 3、行 1", "table with 2 rows")
            self.assertEqual("\n".join(said).count("table with"), 1,
                             "the number of items said once")

        # Each key and what the active item is then: its title, place and size.
        for keys, title, shown in (
                ("ctrl+Left", "Item 1", "列 1、行 1、幅 2、高さ 2"),
                ("Down", "Item 1", "列 1、行 2、幅 2、高さ 2"),
                ("shift+Down", "Item 1", "列 1、行 2、幅 2、高さ 3"),
                ("shift+Left", "Item 1", "列 1、行 2、幅 1、高さ 3"),
                ("shift+Right", "Item 1", "列 1、行 2、幅 2、高さ 3"),
                ("ctrl+Right", "Item 2", "列 3、行 1、幅 2、高さ 2"),
                ("ctrl+Left", "Item 1", "列 1、行 2、幅 2、高さ 3")):
            self.press(keys)
            self.wait(lambda: _shows(self.active_item())[1:] == (title, shown),
                      f"{keys}: {title} at {shown}")
            moment = f"{keys} ({title}: {shown})"
            with self.subTest(keys=keys, shown=shown):
                if keys.startswith("ctrl+"):
                    self.heard(moment, title, shown.split("、幅")[0])
                elif keys.startswith("shift+"):
                    self.heard(moment, shown.split("、", 2)[2])
                else:
                    self.heard(moment, shown.split("、幅")[0])

        # Refused moves: into Item 2 (overlap) and past the left edge. Whatever Orca says then
        # names no place but the one the item keeps.
        for keys in ("Right", "Left"):
            place = self.active_item().description.split("、幅")[0]
            self.press(keys)
            said = self.orca.settle()
            print(f"  refused {keys}: {said}", file=sys.stderr)
            self.assertEqual(self.active_item().description.split("、幅")[0], place)
            with self.subTest(refused=keys):
                self.assertEqual({p for p in PLACE.findall("\n".join(said)) if p != place},
                                 set(), f"{keys} was refused, yet Orca said {said}")

    # ---- the menus, opened again and again

    def check_menu_openings(self, open_keys, entries, openings=3):
        """Opens a menu `openings` times and moves through it with Down: each time, Orca names
        the entry under the keys, the third opening as the first."""
        for opening in range(1, openings + 1):
            self.press(open_keys)
            # The popup takes the keyboard once it is mapped; on a busy machine that can trail
            # the press by more than Orca's usual pause.
            self.orca.settle(quiet=1.5)
            heard = []
            for step in range(2):
                self.press("Down")
                said = self.orca.settle()
                print(f"  opening {opening}, Down {step + 1}: {said}", file=sys.stderr)
                named = [entry for entry in entries if entry in "\n".join(said)]
                with self.subTest(opening=opening, down=step + 1):
                    self.assertTrue(named, f"Orca named no entry; it said {said}")
                heard += named
            with self.subTest(opening=opening):
                self.assertEqual(len(set(heard)), len(heard), "two Downs named the same entry")
            self.press("Escape")
            self.orca.settle()

    def test_menus_spoken_at_every_opening(self):
        s = self.s
        s.key("ctrl+t")
        self.wait(lambda: len(self.page_tabs()) == 2, "two tabs")
        self.tab_into(lambda n: n.role == "page tab", "the tab strip")
        self.check_menu_openings("Menu", TAB_MENU)

        self.tab_into(lambda n: n.name == OPEN_LEFT, OPEN_LEFT)
        s.key("space")
        self.wait(lambda: len(self.panel_rows()) == 3, "three panel rows")
        self.tab_into(lambda n: n.name == ADD_PANEL, "the add button")
        self.check_menu_openings("space", ADD_MENU)

    # ---- the sidebar

    def test_sidebar_handle_and_panel_rows(self):
        s = self.s
        self.tab_into(lambda n: n.name == OPEN_LEFT, OPEN_LEFT)
        s.key("space")
        self.wait(lambda: len(self.panel_rows()) == 3, "three panel rows")

        self.tab_into(lambda n: n.name == HANDLE, "the resize handle")
        for keys, width in (("Right", 270), ("Right", 280), ("End", 500), ("Left", 490),
                            ("Home", 180)):
            self.press(keys)
            self.wait(lambda: s.find(None, HANDLE).value[0] == width, f"{keys}: width {width}")
            with self.subTest(keys=keys, width=width):
                self.heard(f"{keys} on the handle", str(width))

        labels = [r.name for r in self.panel_rows()]
        self.tab_into(lambda n: n.name == labels[0] and n.role == "list item", "the first row")
        with self.subTest("focus on a row"):
            self.heard("Tab onto a row", labels[0])

        with self.subTest("Alt+Down"):
            self.press("alt+Down")
            self.wait(lambda: [r.name for r in self.panel_rows()][1] == labels[0], "moved down")
            self.heard("Alt+Down", labels[0])
        with self.subTest("Alt+Up"):
            self.press("alt+Up")
            self.wait(lambda: [r.name for r in self.panel_rows()][0] == labels[0], "moved up")
            self.heard("Alt+Up", labels[0])

        with self.subTest("Delete"):
            self.press("Delete")
            self.wait(lambda: [r.name for r in self.panel_rows()] == labels[1:], "deleted")
            focus = self.wait(lambda: (lambda n: n if n and n.name in labels[1:] else None)(
                s.focused()), "the focus on a row")
            self.heard("Delete", focus.name)

        with self.subTest("an inline rename ends"):
            self.press("F2")
            self.wait(lambda: any("editable" in n.states and "focused" in n.states
                                  for n in s.find_all()), "the inline editor focused")
            s.key("ctrl+a")
            s.type_text("Inbox 7")
            self.press("Return")
            self.wait(lambda: "Inbox 7" in [r.name for r in self.panel_rows()], "renamed")
            self.heard("Enter in the inline editor", "Inbox 7")


if __name__ == "__main__":
    main(__doc__)
