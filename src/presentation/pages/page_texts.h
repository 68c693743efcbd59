#pragma once
// The window's own words, each written once: the command bar, the history's commands and what
// is spoken after a step. The tab commands' words are the tab strip's.

#include <QString>

#include "application/history/edit_outcome.h"
#include "presentation/kit/common_texts.h"
#include "presentation/widgets/center/tab_strip_texts.h"

namespace PageTexts {

// The command bar, left to right.
inline QString addContent() {
    return QStringLiteral("コンテンツ追加（2x2）");
}
inline QString newTab() {
    return QStringLiteral("新規タブ");
}
inline QString splitVertical() {
    return QStringLiteral("縦分割");
}
inline QString splitHorizontal() {
    return QStringLiteral("横分割");
}
inline QString resetSplit() {
    return QStringLiteral("分割解除（1画面へ）");
}

inline QString nextTab() {
    return QStringLiteral("次のタブ");
}
inline QString previousTab() {
    return QStringLiteral("前のタブ");
}
// Ctrl+1 … Ctrl+8 and Ctrl+9.
inline QString tabAt(int position) {
    return QStringLiteral("%1 番目のタブ").arg(position);
}
inline QString lastTab() {
    return QStringLiteral("最後のタブ");
}

// The history's commands; also the first word of what is spoken after one.
inline QString undo() {
    return QStringLiteral("元に戻す");
}
inline QString redo() {
    return QStringLiteral("やり直し");
}
inline QString reopen() {
    return QStringLiteral("閉じたタブを開く");
}

// What the spoken line calls a step: short, and the same words as the command that made it.
inline QString stepName(EditStepKind kind) {
    switch (kind) {
        case EditStepKind::addTab:
            return QStringLiteral("タブの追加");
        case EditStepKind::closeTab:
            return TabStripTexts::closeTab();
        case EditStepKind::renameTab:
            return TabStripTexts::renameTab();
        case EditStepKind::reopenTab:
            return reopen();
        case EditStepKind::moveTab:
            return QStringLiteral("タブの移動");
        case EditStepKind::addPanel:
            return QStringLiteral("パネルの追加");
        case EditStepKind::removePanel:
            return QStringLiteral("パネルの削除");
        case EditStepKind::renamePanel:
            return QStringLiteral("パネルのリネーム");
        case EditStepKind::movePanel:
            return QStringLiteral("パネルの移動");
        case EditStepKind::addItem:
            return QStringLiteral("アイテムの追加");
        case EditStepKind::moveItem:
            return QStringLiteral("アイテムの移動");
        case EditStepKind::resizeItem:
            return QStringLiteral("アイテムのサイズ変更");
        case EditStepKind::removeItem:
            return QStringLiteral("アイテムの削除");
        case EditStepKind::other:
            break;
    }
    return CommonTexts::change();
}

}  // namespace PageTexts
