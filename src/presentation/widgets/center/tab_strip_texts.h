#pragma once
// The tab strip's words, each written once: the chips, the menu, the dialogs and what a screen
// reader hears all take them from here.

#include <QString>

namespace TabStripTexts {

inline QString closeTab() {
    return QStringLiteral("タブを閉じる");
}

}  // namespace TabStripTexts
