#pragma once
// The sidebars' words, each written once: the buttons, the handle, the panel rows and the
// inline editor take them from here. The panels' kind names are the model's.

#include <QString>

#include "presentation/widgets/sidebar/sidebar_side.h"

namespace SidebarTexts {

inline QString open(SidebarSide side) {
    return side == SidebarSide::left ? QStringLiteral("左サイドバーを開く")
                                     : QStringLiteral("右サイドバーを開く");
}
inline QString add() {
    return QStringLiteral("追加");
}
inline QString close() {
    return QStringLiteral("閉じる");
}
// The resize handle, as a screen reader names it.
inline QString width() {
    return QStringLiteral("サイドバーの幅");
}

// A panel row's buttons.
inline QString rename() {
    return QStringLiteral("リネーム");
}
inline QString remove() {
    return QStringLiteral("削除");
}
// The second line of a panel row: its kind and the end of its id.
inline QString subtitle(const QString& kind, const QString& id) {
    return QStringLiteral("type: ") + kind + QStringLiteral(" / id: ") + id.right(4);
}
// The inline editor's hint, also its name for a screen reader.
inline QString titleHint() {
    return QStringLiteral("タイトル（空で自動名に戻す）");
}

}  // namespace SidebarTexts
