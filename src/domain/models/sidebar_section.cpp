/*
 * Maps each panel kind to its fixed Japanese title. The switch has no default case, so a compiler
 * that warns about unhandled enumerators can point out a kind added without a title.
 */
#include "domain/models/sidebar_section.h"

QString SidebarSectionTypeLabel::title(SidebarSectionType type) {
    switch (type) {
        case SidebarSectionType::openedItems: return QStringLiteral("開いている項目");
        case SidebarSectionType::rootFolders: return QStringLiteral("管理ルート");
        case SidebarSectionType::folderHistory: return QStringLiteral("フォルダ履歴");
        case SidebarSectionType::fileHistory: return QStringLiteral("ファイル履歴");
        case SidebarSectionType::activeFolderInfo: return QStringLiteral("アクティブフォルダ情報");
        case SidebarSectionType::activeFileInfo: return QStringLiteral("アクティブファイル情報");
        case SidebarSectionType::workspaceTags: return QStringLiteral("ワークスペースタグ");
        case SidebarSectionType::folderTags: return QStringLiteral("フォルダタグ");
        case SidebarSectionType::fileTags: return QStringLiteral("ファイルタグ");
        case SidebarSectionType::tagList: return QStringLiteral("タグ一覧");
        case SidebarSectionType::search: return QStringLiteral("検索");
        case SidebarSectionType::shortcuts: return QStringLiteral("ショートカット");
    }
    // The kinds run from 0 to 11, so only a value cast from outside that range, such as 12, gets
    // here; it yields a null string.
    return {};
}
