/*
 * Trims by moving two indexes inward from the ends and copying what lies between, so white space
 * inside a title stays.
 */
#include "domain/models/text_trimming.h"

// Tests one UTF-16 unit; each listed code point fits in one, so half of a surrogate pair never
// matches.
bool TextTrimming::isTrimmableSpace(char16_t c) {
    if ((c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0) {
        return true;
    }
    if (c == 0x1680 || (c >= 0x2000 && c <= 0x200A)) {
        return true;
    }
    return c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::optional<QString> TextTrimming::trimOrNothing(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    QString trimmed = trim(*text);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

QString TextTrimming::trim(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmableSpace(text.at(begin).unicode())) {
        ++begin;
    }
    // Stopping at begin covers blank text: for three spaces begin is already 3, end stays 3 and
    // the result is empty.
    while (end > begin && isTrimmableSpace(text.at(end - 1).unicode())) {
        --end;
    }
    return text.mid(begin, end - begin);
}
