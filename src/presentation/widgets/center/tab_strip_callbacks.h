#pragma once
// Where the tab strip's gestures, menu and dialogs end: the tab commands and the save hook, handed
// down by the center area.

#include <QString>
#include <functional>
#include <utility>

struct TabStripCallbacks {
    std::function<void(const QString& id)> onSelect;
    std::function<void(const QString& id)> onClose;
    std::function<void(const QString& id, const QString& title)> onRename;
    std::function<void(const QString& id)> onDuplicate;
    std::function<void(const QString& id)> onSaveWorkspace;
};

// Calls a callback that may have been left empty.
template <typename F, typename... Args>
void callIfSet(const F& callback, Args&&... args) {
    if (callback) {
        callback(std::forward<Args>(args)...);
    }
}
