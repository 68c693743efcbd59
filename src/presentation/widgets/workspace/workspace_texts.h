#pragma once
// The grid workspace's words, each written once.

#include <QString>

namespace WorkspaceTexts {

// The grid's name for a screen reader.
inline QString grid() {
    return QStringLiteral("グリッドワークスペース");
}

// What the badge over the grid is called: how many items lie partly or wholly out of view.
inline QString outOfView(qsizetype count) {
    return QStringLiteral("表示範囲外のアイテム: %1 件").arg(count);
}

}  // namespace WorkspaceTexts
