#pragma once
// The tab strip's words, each written once: the chips, the menu, the dialogs, the window's tab
// commands and what a screen reader hears all take them from here.

#include <QString>

namespace TabStripTexts {

// The strip's own name for a screen reader.
inline QString strip() {
    return QStringLiteral("タブ");
}
// How many tabs there are, said once as the keyboard enters the strip.
inline QString tabCount(qsizetype count) {
    return QStringLiteral("タブ %1 個").arg(count);
}
// A tab and its place in the row, said after it moved: "Tab 3, 1 / 5".
inline QString tabPlace(const QString& title, qsizetype position, qsizetype count) {
    return QStringLiteral("%1, %2 / %3").arg(title).arg(position).arg(count);
}

// The commands on one tab: the menu's entries, the window's keys and the close icon.
inline QString closeTab() {
    return QStringLiteral("タブを閉じる");
}
inline QString renameTab() {
    return QStringLiteral("タブのリネーム");
}
inline QString saveWorkspace() {
    return QStringLiteral("ワークスペースの保存");
}
inline QString duplicateTab() {
    return QStringLiteral("タブの複製");
}
inline QString moveTabLeft() {
    return QStringLiteral("左へ移動");
}
inline QString moveTabRight() {
    return QStringLiteral("右へ移動");
}

// The rename dialog.
inline QString renameTitle() {
    return QStringLiteral("タブ名を変更");
}
inline QString tabName() {
    return QStringLiteral("タブ名");
}

// The close question.
inline QString closeQuestion() {
    return QStringLiteral("タブを閉じますか？");
}
inline QString closeMessage() {
    return QStringLiteral("このタブに紐づくワークスペース状態を保存しますか？");
}
inline QString closeWithoutSaving() {
    return QStringLiteral("保存せず閉じる");
}
inline QString saveAndClose() {
    return QStringLiteral("保存して閉じる");
}

// The tab list: the strip's button and the window's key that open it, its field and what it
// says of how many tabs it shows.
inline QString findTab() {
    return QStringLiteral("タブを検索");
}
inline QString tabList() {
    return QStringLiteral("タブ一覧");
}
inline QString currentTab() {
    return QStringLiteral("現在のタブ");
}
inline QString matchCount(qsizetype shown, qsizetype total) {
    return QStringLiteral("%1 / %2 件").arg(shown).arg(total);
}

}  // namespace TabStripTexts
