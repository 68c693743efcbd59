#pragma once

#include <QString>

// Trimming of user-entered titles. The white-space set differs from QString::trimmed(): it
// includes U+FEFF (zero width no-break space), which users paste from other programs, and it
// is the same set for tab titles and panel titles.
class TextTrimming {
public:
    static bool isTrimmableSpace(char16_t c);
    static QString trim(const QString& text);
    static bool isBlank(const QString& text) { return trim(text).isEmpty(); }
};
