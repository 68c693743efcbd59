#!/usr/bin/python3
"""What a screen reader hears of the real window, and what a keyboard-only user can do.

Starts the built application on a private X server with the accessibility bus, presses real
keys, and reads the AT-SPI tree: roles, names, states, values and children of the tab strip,
the grid, the sidebar handle and the panel rows.

usage: tst_accessibility_bus.py <application binary> [unittest options]
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Node, SessionTest, main  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402


ADD_ITEM = "コンテンツ追加（2x2）"
OPEN_LEFT = "左サイドバーを開く"
HANDLE = re.compile(r"^サイドバーの幅")
GRID = "グリッドワークスペース"
TAB_MENU = ["タブを閉じる", "タブのリネーム", "ワークスペースの保存", "タブの複製"]
ADD_MENU = ["開いている項目", "管理ルート", "フォルダ履歴", "ファイル履歴", "アクティブフォルダ情報",
            "アクティブファイル情報", "ワークスペースタグ", "フォルダタグ", "ファイルタグ", "タグ一覧",
            "検索", "ショートカット"]
ADD_PANEL = "追加"
CARD_MENU = ["削除"]


class MenuWatcher:
    """Hears, as a screen reader does, the popup menus that show and the menu entries that take
    the focus, and keeps each object it is handed, as a client that caches does: popup menus are
    not children of the application, so a client meets them only through their events."""

    EVENTS = ("object:state-changed:showing", "object:state-changed:focused")

    def __init__(self, pid):
        self.pid = pid
        self.popups, self.entries = [], []
        self.listener = Atspi.EventListener.new(self._heard)
        for kind in self.EVENTS:
            self.listener.register(kind)

    def _heard(self, event):
        try:
            source = event.source
            if not event.detail1 or source.get_process_id() != self.pid:
                return
            role = source.get_role()
            if event.type.endswith("showing") and role == Atspi.Role.POPUP_MENU:
                self.popups.append(source)
            elif event.type.endswith("focused") and role == Atspi.Role.MENU_ITEM:
                self.entries.append(source)
        except GLib.Error:
            pass  # gone before it was read

    def forget(self):
        self.popups.clear()
        self.entries.clear()

    def close(self):
        for kind in self.EVENTS:
            self.listener.deregister(kind)


class NotificationWatcher:
    """Hears the notifications that show, as a screen reader does, and keeps what each said: an
    announcer is no child in the tree that a client reads, only the source of its events."""

    EVENT = "object:state-changed:showing"

    def __init__(self, pid):
        self.pid = pid
        self.said = []
        self.listener = Atspi.EventListener.new(self._heard)
        self.listener.register(self.EVENT)

    def _heard(self, event):
        try:
            source = event.source
            if (event.detail1 and source.get_process_id() == self.pid
                    and source.get_role() == Atspi.Role.NOTIFICATION):
                self.said.append(source.get_name())
        except GLib.Error:
            pass  # gone before it was read

    def close(self):
        self.listener.deregister(self.EVENT)


class BusTest(SessionTest):
    # ---- helpers

    def tab_to(self, name, limit=80):
        """Presses Tab until a node with this name (a string, or a pattern to search) has the
        keyboard focus; fails after `limit` presses."""
        for _ in range(limit):
            node = self.s.focused()
            if node is not None and (name.search(node.name) if isinstance(name, re.Pattern)
                                     else node.name == name):
                return node
            self.s.key("Tab")
        self.fail(f"Tab never reached {name!r}; the focus is on {self.s.focused()!r}\n"
                  f"{self.s.dump()}")

    def tab_list(self):
        return self.s.find("page tab list")

    def page_tabs(self):
        return [n for n in self.tab_list().children if n.role == "page tab"]

    def selected_tabs(self):
        return [n.name for n in self.page_tabs() if "selected" in n.states]

    def grid(self):
        return self.s.find("table", GRID)

    # ---- the tab strip

    def test_tabs_are_page_tabs_switched_and_closed_by_keys(self):
        s = self.s
        s.key("ctrl+t", "ctrl+t")
        self.wait(lambda: len(self.page_tabs()) == 3, "three page tabs")
        self.assertEqual([t.name for t in self.page_tabs()], ["Tab 1", "Tab 2", "Tab 3"])
        self.assertEqual(self.selected_tabs(), ["Tab 3"])
        for tab in self.page_tabs():
            closers = [c for c in tab.children if c.role == "push button"]
            self.assertEqual([c.name for c in closers], ["タブを閉じる " + tab.name])
            self.assertIn("focusable", tab.states)

        s.key("ctrl+Tab")
        self.wait(lambda: self.selected_tabs() == ["Tab 1"], "Ctrl+Tab wraps to Tab 1")
        s.key("ctrl+shift+Tab")
        self.wait(lambda: self.selected_tabs() == ["Tab 3"], "Ctrl+Shift+Tab back to Tab 3")

        s.key("ctrl+w")
        dialog = s.find("dialog", "タブを閉じますか？")
        self.assertIn("modal", dialog.states)
        s.key("Escape")
        self.wait(lambda: not s.find_all("dialog"), "the dialog to go")
        self.assertEqual(len(self.page_tabs()), 3)

        # The emphasised answer has the focus: Enter saves and closes.
        s.key("ctrl+w")
        s.find("dialog", "タブを閉じますか？")
        s.key("Return")
        self.wait(lambda: [t.name for t in self.page_tabs()] == ["Tab 1", "Tab 2"],
                  "Tab 3 closed")
        self.assertEqual(len(self.selected_tabs()), 1)

        s.key("F2")
        s.find("dialog", "タブ名を変更")
        s.key("ctrl+a")
        s.type_text("Notes")
        s.key("Return")
        self.wait(lambda: "Notes" in self.selected_tabs(), "the renamed tab selected")

    def test_the_tab_lists_button_is_a_push_button_after_the_tabs(self):
        """The search button at the strip's end, shown once the tabs overflow: the page tab
        list's last child, named, with the window's key for the list, pressed through its
        action."""
        s = self.s
        for _ in range(30):
            s.key("ctrl+t")
        self.wait(lambda: len(self.page_tabs()) == 31, "31 page tabs")
        button = self.wait(lambda: next((c for c in self.tab_list().children
                                         if c.role == "push button"), None),
                           "the search button in the page tab list")
        self.assertEqual(self.tab_list().children[-1].name, "タブを検索")
        self.assertIn("showing", button.states)
        self.assertEqual(button.actions, ["Press"])
        self.assertEqual(Atspi.Action.get_key_binding(button.acc, 0), "Ctrl+Shift+A")
        Atspi.Action.do_action(button.acc, 0)
        dialog = s.find("dialog", "タブ一覧")
        self.assertIn("modal", dialog.states)
        s.key("Escape")
        self.wait(lambda: not s.find_all("dialog"), "the list to go")

    # ---- the grid

    def test_grid_items_are_table_rows_added_moved_and_resized_by_keys(self):
        s = self.s
        button = self.tab_to(ADD_ITEM)
        self.assertEqual(button.role, "push button")
        s.key("space")
        grid = self.wait(lambda: self._grid_with(1), "one item on the grid")
        item = grid.children[0]
        self.assertEqual(item.role, "table row")
        self.assertEqual(item.name, "Item 1")
        self.assertIn("selected", item.states)
        self.assertEqual(item.description, "列 1、行 1、幅 2、高さ 2")
        self.assertIn("Item 1", grid.description)
        x, y, w, h = item.extents
        self.assertGreater(w, 0)

        s.key("space")
        grid = self.wait(lambda: self._grid_with(2), "two items on the grid")
        self.assertEqual([("selected" in c.states) for c in grid.children], [False, True])

        # Into the grid: Ctrl+Left picks the neighbour, arrows move it, Shift+arrows resize it.
        self.tab_into_grid()
        s.key("ctrl+Left")
        self.wait(lambda: "selected" in self.grid().children[0].states, "Item 1 active")
        s.key("Down")
        self.wait(lambda: re.search(r"行 2", self.grid().children[0].description),
                  "Item 1 one row down")
        s.key("shift+Down")
        self.wait(lambda: re.search(r"高さ 3", self.grid().children[0].description),
                  "Item 1 one row taller")
        nx, ny, nw, nh = self.grid().children[0].extents
        self.assertGreater(ny, y)
        self.assertGreater(nh, h)

    def test_grid_items_removed_by_keys_and_the_card_menu_and_brought_back(self):
        s = self.s
        self.tab_to(ADD_ITEM)
        s.key("space", "space", "space")
        self.wait(lambda: self._grid_with(3), "three items on the grid")
        self.tab_into_grid()
        self.wait(lambda: "focused" in self.grid().children[2].states, "Item 3 focused")
        notifications = NotificationWatcher(s.app.pid)
        menus = MenuWatcher(s.app.pid)
        try:
            # Delete takes the active item away; the nearest becomes active and has the focus,
            # and a notification says what went and what is active now.
            s.key("Delete")
            grid = self.wait(lambda: self._grid_with(2), "Item 3 removed")
            self.assertEqual([c.name for c in grid.children if c.role == "table row"],
                             ["Item 1", "Item 2"])
            self.wait(lambda: {"selected", "focused"} <= self.grid().children[1].states,
                      "Item 2 selected and focused")
            self.wait(lambda: "「Item 3」を削除しました。選択中: Item 2" in notifications.said,
                      "the removal announced")

            # Ctrl+Z brings it back at its place; Ctrl+Shift+Z takes it again.
            s.key("ctrl+z")
            grid = self.wait(lambda: self._grid_with(3), "Item 3 back")
            self.assertEqual([c.name for c in grid.children if c.role == "table row"],
                             ["Item 1", "Item 2", "Item 3"])
            self.assertEqual(grid.children[2].description, "列 5、行 1、幅 2、高さ 2")
            s.key("ctrl+shift+z")
            self.wait(lambda: self._grid_with(2), "Item 3 removed again")

            # The card menu's entry removes the active item too; with none left, the grid keeps
            # the focus.
            for remaining in (1, 0):
                menus.forget()
                s.key("Menu")
                self.wait(lambda: menus.popups, "the card menu shown")
                s.key("Down", "Return")
                self.wait(lambda: len([c for c in self.grid().children
                                       if c.role == "table row"]) == remaining,
                          f"{remaining} items left")
            self.wait(lambda: "「Item 1」を削除しました。アイテムはありません" in notifications.said,
                      "the last removal announced")
        finally:
            notifications.close()
            menus.close()
        focus = s.focused()
        self.assertIsNotNone(focus)
        self.assertEqual((focus.role, focus.name), ("table", GRID))

    def _grid_with(self, count):
        grid = self.grid()
        return grid if len(grid.children) >= count and len(
            [c for c in grid.children if c.role == "table row"]) == count else None

    def tab_into_grid(self, limit=80):
        """Presses Tab until the grid or one of its items has the keyboard focus."""
        for _ in range(limit):
            node = self.s.focused()
            if node is not None and (node.role == "table" and node.name == GRID
                                     or node.role == "table row" and node.name.startswith("Item")):
                return node
            self.s.key("Tab")
        self.fail(f"Tab never reached the grid\n{self.s.dump()}")

    # ---- the menus, opened again and again

    def check_menu_openings(self, open_menu, entries, openings=3):
        """Opens a menu `openings` times; each time its entries must be its children for a client
        that keeps the popup it was handed (as a caching screen reader does) and for one that
        reads it fresh, and the entry an arrow reaches must be one of those children."""
        watcher = MenuWatcher(self.s.app.pid)
        kept = None
        try:
            for opening in range(1, openings + 1):
                with self.subTest(opening=opening):
                    watcher.forget()
                    open_menu()
                    popup = self.wait(lambda: watcher.popups[-1] if watcher.popups else None,
                                      f"the menu shown, opening {opening}")
                    kept = kept or popup
                    for what, menu in (("kept from the first opening", kept),
                                       ("handed over now", popup)):
                        self.assertEqual([c.name for c in Node(menu).children], entries,
                                         f"the entries of the popup {what}")
                    popup.clear_cache()
                    self.assertEqual([c.name for c in Node(popup).children], entries,
                                     "the entries read fresh")
                    self.s.key("Down")
                    entry = self.wait(lambda: watcher.entries[-1] if watcher.entries else None,
                                      "an entry focused")
                    index = entry.get_index_in_parent()
                    self.assertIn(entry.get_name(), entries)
                    self.assertEqual(Node(popup).children[index].name, entry.get_name(),
                                     "the focused entry is the child its index names")
                    self.s.key("Escape")
                    self.wait(lambda: self._hidden(popup), "the menu to close")
        finally:
            watcher.close()

    @staticmethod
    def _hidden(popup):
        popup.clear_cache()
        return "showing" not in Node(popup).states

    def test_menus_show_their_entries_at_every_opening(self):
        s = self.s
        s.key("ctrl+t")
        self.wait(lambda: len(self.page_tabs()) == 2, "two page tabs")
        self.tab_to("Tab 2")
        self.check_menu_openings(lambda: s.key("Menu"), TAB_MENU)

        self.tab_to(OPEN_LEFT)
        s.key("space")
        self.tab_to(ADD_PANEL)
        self.check_menu_openings(lambda: s.key("space"), ADD_MENU)

        self.tab_to(ADD_ITEM)
        s.key("space")
        self.wait(lambda: self._grid_with(1), "one item on the grid")
        self.tab_into_grid()
        self.check_menu_openings(lambda: s.key("Menu"), CARD_MENU)

    # ---- the sidebars

    def test_sidebar_opened_resized_and_panels_edited_by_keys(self):
        s = self.s
        self.tab_to(OPEN_LEFT)
        s.key("space")
        handle = s.find(None, HANDLE)
        self.assertIn(handle.role, ("separator", "slider"))
        self.assertEqual(handle.value, (260, 180, 500))

        rows = self.panel_rows()
        self.assertEqual(len(rows), 3)
        first = rows[0].name

        # Rename the first panel: F2 opens the editor, Enter commits.
        self.tab_to(first)
        s.key("F2")
        self.wait(lambda: any("editable" in n.states and "focused" in n.states
                              for n in s.find_all()), "the inline editor focused")
        s.key("ctrl+a")
        s.type_text("Inbox")
        s.key("Return")
        self.wait(lambda: self.panel_rows()[0].name.startswith("Inbox"), "the panel renamed")

        # Move it one place down, then delete it.
        s.key("alt+Down")
        self.wait(lambda: self.panel_rows()[1].name.startswith("Inbox"), "the panel moved")
        s.key("Delete")
        self.wait(lambda: len(self.panel_rows()) == 2, "the panel deleted")
        self.assertFalse(any(r.name.startswith("Inbox") for r in self.panel_rows()))
        self.assertIsNotNone(s.focused(), "the focus was lost")

        # The handle: Right widens the left sidebar by 10, End and Home go to the bounds.
        self.tab_to(HANDLE)
        s.key("Right", "Right")
        self.wait(lambda: s.find(None, HANDLE).value[0] == 280, "the width 280")
        s.key("End")
        self.wait(lambda: s.find(None, HANDLE).value[0] == 500, "the width 500")
        s.key("Home")
        self.wait(lambda: s.find(None, HANDLE).value[0] == 180, "the width 180")

    def panel_rows(self):
        """The panel rows of the open sidebars, top to bottom: list items that describe their
        kind and id."""
        return [n for n in self.s.find_all("list item") if n.description.startswith("type: ")]


if __name__ == "__main__":
    main(__doc__)
