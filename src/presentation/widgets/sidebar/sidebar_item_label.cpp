/*
 * Picks a panel's text: what trimming leaves of its custom title, else its kind's title, with a
 * number when the list holds more of that kind. build() scans the list for one item, while
 * buildAll() first totals the kinds, then numbers them in a second walk. A rule changed in one
 * must change in the other.
 */
#include "presentation/widgets/sidebar/sidebar_item_label.h"

#include <QSet>
#include <algorithm>
#include <array>

#include "domain/models/text_trimming.h"

namespace {

QString numbered(SidebarSectionType type, qsizetype number) {
    return SidebarSectionTypeLabel::title(type) + QStringLiteral(" (") + QString::number(number) +
           QLatin1Char(')');
}

std::size_t kindIndex(SidebarSectionType type) {
    return static_cast<std::size_t>(type);
}

}  // namespace

QString SidebarItemLabel::build(const SidebarItem& item, const std::vector<SidebarItemPtr>& list) {
    if (auto title = TextTrimming::trimOrNothing(item.title)) {
        return *title;
    }
    const auto sameKind = [&item](const SidebarItemPtr& other) {
        return other && other->type == item.type;
    };
    if (std::count_if(list.begin(), list.end(), sameKind) <= 1) {
        return SidebarSectionTypeLabel::title(item.type);
    }
    // Titled panels count too: of three of a kind with only the second titled, the third is still
    // numbered (3).
    qsizetype k = 0;
    for (const SidebarItemPtr& other : list) {
        if (sameKind(other)) {
            ++k;
        }
        if (other && other->id == item.id) {
            break;
        }
    }
    return numbered(item.type, k);
}

std::vector<QString> SidebarItemLabel::buildAll(const std::vector<SidebarItemPtr>& list) {
    // Indexed by the kind's enum value; at() throws for a value of 12 or more, so a longer enum
    // needs both arrays enlarged.
    std::array<qsizetype, 12> totals{};
    for (const SidebarItemPtr& item : list) {
        if (item) {
            ++totals.at(kindIndex(item->type));
        }
    }
    std::array<qsizetype, 12> seen{};
    QSet<QString> ids;
    ids.reserve(static_cast<qsizetype>(list.size()));
    std::vector<QString> labels;
    labels.reserve(list.size());
    for (const SidebarItemPtr& item : list) {
        if (!item) {
            // A null entry still takes a slot, so labels[i] belongs to list[i], as
            // SidebarPanel::sync() relies on.
            labels.emplace_back();
            continue;
        }
        const std::size_t kind = kindIndex(item->type);
        ++seen.at(kind);
        const bool repeatedId = ids.contains(item->id);
        ids.insert(item->id);
        if (repeatedId) {
            // A second record with an id seen before is numbered where the first one stands.
            labels.push_back(build(*item, list));
        } else if (auto title = TextTrimming::trimOrNothing(item->title)) {
            labels.push_back(*title);
        } else if (totals.at(kind) <= 1) {
            labels.push_back(SidebarSectionTypeLabel::title(item->type));
        } else {
            labels.push_back(numbered(item->type, seen.at(kind)));
        }
    }
    return labels;
}
