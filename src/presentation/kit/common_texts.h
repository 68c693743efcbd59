#pragma once
// Words that more than one area of the window shows, each written once.

#include <QString>

namespace CommonTexts {

// A dialog's answer that leaves everything as it was.
inline QString cancel() {
    return QStringLiteral("キャンセル");
}

// A dialog's answer that applies an edit; also what a step of the history is called when no
// better name is known.
inline QString change() {
    return QStringLiteral("変更");
}

}  // namespace CommonTexts
