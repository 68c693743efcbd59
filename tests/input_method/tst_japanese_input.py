#!/usr/bin/python3
"""Japanese typed through a real input method into the window's text fields.

Starts an input method framework with the Anthy engine, and the built application with Qt's
input context for it, on a private X server, D-Bus session and home; presses real keys and the
pointer (xdotool) and reads back what a user sees through the AT-SPI tree. The same cases run
through IBus (IBusJapaneseInput) and through fcitx5 (Fcitx5JapaneseInput), Debian's default
framework for Japanese. What a Japanese user expects of the tab rename dialog and of a panel's
inline title editor:
- the Enter that ends a composition commits it and does nothing else: the dialog stays open,
  the editor keeps editing;
- the Escape that cancels a composition cancels only the composition;
- a press on an answer, or anywhere outside the editor, keeps what was being composed;
- the tab list filters on committed text only: a composition filters nothing, and the Enter
  that commits it filters without activating the match.

usage: tst_japanese_input.py <application binary> [IBusJapaneseInput | Fcitx5JapaneseInput]
                             [unittest options]
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "accessibility"))
import fcitx5_anthy  # noqa: E402
import ibus_anthy  # noqa: E402
from desktop_session import SessionTest, main  # noqa: E402
from gi.repository import Atspi  # noqa: E402


RENAME_DIALOG = "タブ名を変更"
TAB_NAME = "タブ名"
CHANGE = "変更"
OPEN_LEFT = "左サイドバーを開く"
TITLE_EDITOR = "タイトル（空で自動名に戻す）"
GRID = "グリッドワークスペース"
TAB_LIST = "タブ一覧"
FIND_TAB = "タブを検索"

# Long enough for the input method to answer a key over its bus and for the window to act on
# the answer; used only where the test shows that something did NOT happen.
ANSWER_TIME = 0.5


class JapaneseInputCases:
    """The cases, for a SessionTest whose `input_method` module starts the framework before the
    application and names the keys that turn hiragana on."""

    input_method = None

    # ---- reading the window

    @staticmethod
    def text(node):
        return Atspi.Text.get_text(node.acc, 0, Atspi.Text.get_character_count(node.acc))

    def showing(self, role, name):
        return [n for n in self.s.find_all(role, name) if "showing" in n.states]

    def dialogs(self):
        return [n.name for n in self.showing("dialog", None)]

    def selected_tabs(self):
        return [n.name for n in self.s.find_all("page tab") if "selected" in n.states]

    def panel_rows(self):
        return [n for n in self.s.find_all("list item") if n.description.startswith("type: ")]

    def let_input_method_answer(self):
        time.sleep(ANSWER_TIME)
        self.s.find_all()

    # ---- typing

    def turn_on_hiragana(self, field):
        """The input method starts passing Latin keys through; its own keys turn hiragana on."""
        before = self.text(field)
        self.s.type_text("q")
        self.wait(lambda: self.text(field) == before + "q", "a Latin key passed through")
        self.s.key("BackSpace")
        self.wait(lambda: self.text(field) == before, "the Latin key taken back")
        self.s.key(self.input_method.HIRAGANA_KEYS)

    def compose(self, field, romaji):
        """Types romaji, which Anthy holds as a composition: nothing reaches the field's text
        until the composition is committed."""
        before = self.text(field)
        self.s.type_text(romaji)
        self.let_input_method_answer()
        got = self.text(field)
        self.assertNotIn(romaji, got, "the keys reached the field without the input method")
        return before, got

    def open_rename_dialog(self):
        self.s.key("F2")
        dialog = self.s.find("dialog", RENAME_DIALOG)
        field = self.s.find("text", TAB_NAME, under=dialog)
        self.wait(lambda: "focused" in field.states, "the tab name field focused")
        return dialog, field

    def open_panel_editor(self, row):
        """F2 on the panel row at this place, reached with Tab as a keyboard user does."""
        if not self.panel_rows():
            self.s.click(self.s.find("push button", OPEN_LEFT))
            self.wait(lambda: len(self.panel_rows()) >= 3, "the left sidebar's panels")
        name = self.panel_rows()[row].name
        for _ in range(60):
            focused = self.s.focused()
            if focused is not None and focused.name == name and focused.role == "list item":
                break
            self.s.key("Tab")
        else:
            self.fail(f"Tab never reached the panel row {name!r}\n{self.s.dump()}")
        self.s.key("F2")
        return self.wait(lambda: next((n for n in self.showing("text", TITLE_EDITOR)
                                       if "focused" in n.states), None),
                         "the title editor focused")

    # ---- the rename dialog

    def test_enter_that_ends_a_composition_only_commits_it_in_the_rename_dialog(self):
        s = self.s
        _, field = self.open_rename_dialog()
        self.turn_on_hiragana(field)
        s.key("ctrl+a")
        self.compose(field, "nihongo")

        s.key("Return")
        self.wait(lambda: self.text(field) == "にほんご", "the composition committed")
        self.let_input_method_answer()
        self.assertEqual(self.dialogs(), [RENAME_DIALOG], "the Enter also answered the dialog")
        self.assertIn("focused", field.states)

        s.key("Return")
        self.wait(lambda: not self.dialogs(), "the dialog answered")
        self.wait(lambda: self.selected_tabs() == ["にほんご"], "the tab renamed")

    def test_escape_that_cancels_a_composition_only_cancels_it_in_the_rename_dialog(self):
        s = self.s
        _, field = self.open_rename_dialog()
        self.turn_on_hiragana(field)
        s.key("ctrl+a")
        self.compose(field, "kana")

        s.key("Escape")
        self.let_input_method_answer()
        self.assertEqual(self.dialogs(), [RENAME_DIALOG], "the Escape also cancelled the dialog")
        self.assertEqual(self.text(field), "", "the cancelled composition was committed")

        # The dialog goes on as if nothing had been typed.
        self.compose(field, "sakura")
        s.key("Return")
        self.wait(lambda: self.text(field) == "さくら", "the second composition committed")
        s.key("Return")
        self.wait(lambda: self.selected_tabs() == ["さくら"], "the tab renamed")

        # With nothing composed, Escape is the dialog's again.
        self.open_rename_dialog()
        s.key("Escape")
        self.wait(lambda: not self.dialogs(), "Escape cancelling the dialog")
        self.assertEqual(self.selected_tabs(), ["さくら"])

    def test_press_on_an_answer_keeps_the_composition(self):
        s = self.s
        dialog, field = self.open_rename_dialog()
        self.turn_on_hiragana(field)
        s.key("ctrl+a")
        self.compose(field, "henkou")

        s.click(s.find("push button", CHANGE, under=dialog))
        self.wait(lambda: not self.dialogs(), "the dialog answered")
        self.wait(lambda: self.selected_tabs() == ["へんこう"], "the tab renamed")

    # ---- the tab list

    def listed_count(self):
        """The tab list's count line, "shown / total 件", as numbers."""
        label = next(n for n in self.s.find_all("label") if n.name.endswith(" 件"))
        shown, total = label.name[:-2].split(" / ")
        return int(shown), int(total)

    def hiragana_on(self, field):
        """Turns hiragana on unless it already is: the input method may keep its mode from the
        last field."""
        before = self.text(field)
        self.s.type_text("q")
        self.let_input_method_answer()
        if self.text(field) == before + "q":
            self.s.key("BackSpace")
            self.wait(lambda: self.text(field) == before, "the Latin key taken back")
            self.s.key(self.input_method.HIRAGANA_KEYS)
        else:
            self.s.key("Escape")
            self.let_input_method_answer()
            self.assertEqual(self.text(field), before, "the cancelled composition was committed")

    def test_the_tab_list_filters_on_committed_text_only(self):
        s = self.s
        s.key("ctrl+t", "ctrl+t", "ctrl+shift+Tab", "ctrl+shift+Tab")
        self.wait(lambda: self.selected_tabs() == ["Tab 1"], "Tab 1 active")
        # Tab 1 gets a Japanese title, typed as a user types it; then Tab 2 is made active.
        _, field = self.open_rename_dialog()
        self.turn_on_hiragana(field)
        s.key("ctrl+a")
        self.compose(field, "nihongo")
        s.key("Return")
        self.wait(lambda: self.text(field) == "にほんご", "the title composed")
        s.key("Return")
        self.wait(lambda: self.selected_tabs() == ["にほんご"], "Tab 1 renamed")
        s.key("ctrl+Tab")
        self.wait(lambda: self.selected_tabs() == ["Tab 2"], "Tab 2 active")

        s.key("ctrl+shift+a")
        dialog = s.find("dialog", TAB_LIST)
        field = s.find("text", FIND_TAB, under=dialog)
        self.wait(lambda: "focused" in field.states, "the tab list's field focused")
        self.hiragana_on(field)
        self.wait(lambda: self.listed_count() == (3, 3), "every tab listed")

        self.compose(field, "nihon")
        self.assertEqual(self.listed_count(), (3, 3), "a composition filtered the list")

        # The Enter that commits filters, and chooses the match without activating it.
        s.key("Return")
        self.wait(lambda: self.text(field) == "にほん", "the composition committed")
        self.wait(lambda: self.listed_count() == (1, 3), "the committed text filtering the list")
        self.let_input_method_answer()
        self.assertEqual(self.dialogs(), [TAB_LIST], "the Enter that committed ended the list")
        self.assertEqual(self.selected_tabs(), ["Tab 2"], "the Enter that committed chose a tab")

        # The next Enter is the list's: the match becomes active.
        s.key("Return")
        self.wait(lambda: not self.dialogs(), "the list ended")
        self.wait(lambda: self.selected_tabs() == ["にほんご"], "the matching tab active")

    # ---- the inline panel editor

    def test_enter_and_escape_that_end_a_composition_stay_in_the_panel_editor(self):
        s = self.s
        editor = self.open_panel_editor(0)
        before = self.panel_rows()[0].name
        self.turn_on_hiragana(editor)
        self.compose(editor, "memo")

        s.key("Return")
        self.wait(lambda: self.text(editor) == "めも", "the composition committed")
        self.let_input_method_answer()
        self.assertIn("focused", editor.states, "the Enter also ended the editor")
        self.assertEqual(self.panel_rows()[0].name, before)

        self.compose(editor, "yama")
        s.key("Escape")
        self.let_input_method_answer()
        self.assertIn("focused", editor.states, "the Escape also ended the editor")
        self.assertEqual(self.text(editor), "めも", "the cancelled composition was committed")

        s.key("Return")
        self.wait(lambda: self.panel_rows()[0].name == "めも", "the panel renamed")
        self.assertFalse(self.showing("text", TITLE_EDITOR), "the editor still shows")

    def test_press_outside_the_panel_editor_keeps_the_composition(self):
        # One row's editor ended by a press on a widget that takes no focus by click, another's
        # by a press on one that does: the focus moves before the press arrives, or not at all.
        cases = [
            (0, "sora", "そら", "a panel row", lambda: self.panel_rows()[2]),
            (1, "umi", "うみ", "the grid", lambda: self.s.find("table", GRID)),
        ]
        hiragana = False
        for row, romaji, kana, where, target in cases:
            with self.subTest(press_on=where):
                editor = self.open_panel_editor(row)
                if not hiragana:
                    self.turn_on_hiragana(editor)
                    hiragana = True
                self.compose(editor, romaji)
                self.s.click(target())
                self.wait(lambda: self.panel_rows()[row].name == kana,
                          f"the panel renamed by a press on {where}")
                self.assertFalse(self.showing("text", TITLE_EDITOR), "the editor still shows")


class IBusJapaneseInput(JapaneseInputCases, SessionTest):
    input_method = ibus_anthy
    session_options = {"before_app": ibus_anthy.start}


class Fcitx5JapaneseInput(JapaneseInputCases, SessionTest):
    input_method = fcitx5_anthy
    session_options = {"before_app": fcitx5_anthy.start}


if __name__ == "__main__":
    main(__doc__)
