#pragma once

#include <QString>
#include <optional>

// Trimming of user-entered titles. The white-space set differs from QString::trimmed(): it
// includes U+FEFF (zero width no-break space), which users paste from other programs, and it
// is the same set for tab titles and panel titles.
class TextTrimming {
public:
    static bool isTrimmableSpace(char16_t c);
    static QString trim(const QString& text);
    static bool isBlank(const QString& text) { return trim(text).isEmpty(); }
    // A custom title as it counts: trimmed, or none when absent or blank.
    static std::optional<QString> trimOrNothing(const std::optional<QString>& text);
};
