#pragma once

#include <QString>
#include <array>

// The twelve panel kinds, in the order the add menus offer them.
enum class SidebarSectionType {
    openedItems,
    rootFolders,
    folderHistory,
    fileHistory,
    activeFolderInfo,
    activeFileInfo,
    workspaceTags,
    folderTags,
    fileTags,
    tagList,
    search,
    shortcuts,
};

inline constexpr std::array<SidebarSectionType, 12> kAllSidebarSectionTypes = {
    SidebarSectionType::openedItems,      SidebarSectionType::rootFolders,
    SidebarSectionType::folderHistory,    SidebarSectionType::fileHistory,
    SidebarSectionType::activeFolderInfo, SidebarSectionType::activeFileInfo,
    SidebarSectionType::workspaceTags,    SidebarSectionType::folderTags,
    SidebarSectionType::fileTags,         SidebarSectionType::tagList,
    SidebarSectionType::search,           SidebarSectionType::shortcuts,
};

// The display title of each kind, as the add menu and the panel cards show it.
struct SidebarSectionTypeLabel {
    static QString title(SidebarSectionType type);
};
