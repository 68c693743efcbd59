#pragma once
// The grid workspace's words, each written once.

#include <QString>
#include <optional>

namespace WorkspaceTexts {

// The grid's name for a screen reader.
inline QString grid() {
    return QStringLiteral("グリッドワークスペース");
}

// What the badge over the grid is called: how many items lie partly or wholly out of view.
inline QString outOfView(qsizetype count) {
    return QStringLiteral("表示範囲外のアイテム: %1 件").arg(count);
}

// An item's place and size for a screen reader (the announcer says the same), counted from 1 as a
// listener counts columns and rows.
inline QString placeAndSize(qint64 column, qint64 row, qint64 width, qint64 height) {
    return QStringLiteral("列 %1、行 %2、幅 %3、高さ %4")
        .arg(column)
        .arg(row)
        .arg(width)
        .arg(height);
}

// Taking the active item off the grid: the grid's key and its card menu's entry.
inline QString removeItem() {
    return QStringLiteral("削除");
}

// What is said after a card was removed: which one went, and which one is active now, if any.
inline QString removed(const QString& title, const std::optional<QString>& activeTitle) {
    const QString gone = QStringLiteral("「%1」を削除しました。").arg(title);
    return activeTitle ? gone + QStringLiteral("選択中: %1").arg(*activeTitle)
                       : gone + QStringLiteral("アイテムはありません");
}

}  // namespace WorkspaceTexts
