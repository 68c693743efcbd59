/*
 * Draws random steps and turns steps into text and back. One table ties each kind to its printed
 * name and weight, and writing, parsing and drawing all read it. The caller owns the generator, so
 * a seed gives the same steps again only while the table's order and weights, and the menus and
 * dialogs open along the way, stay the same.
 */
#include "presentation/monkey/monkey_action.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace {

using Kind = MonkeyAction::Kind;

struct KindInfo {
    Kind kind;
    const char* name;
    int weight;  // how often a random step is of this kind, while nothing modal is open
};

// The weights add up to 145, so key comes up in about 12 of 145 draws. The two answer kinds weigh
// 0 because random picks them itself while a menu or dialog is open. Renaming an entry makes texts
// that hold its old name unparseable.
constexpr std::array kKinds = {
    KindInfo{Kind::commandButton, "commandButton", 7},
    KindInfo{Kind::clickChip, "clickChip", 7},
    KindInfo{Kind::doubleClickChip, "doubleClickChip", 3},
    KindInfo{Kind::rightPressChip, "rightPressChip", 4},
    KindInfo{Kind::closeChip, "closeChip", 4},
    KindInfo{Kind::dragChip, "dragChip", 2},
    KindInfo{Kind::wheelStrip, "wheelStrip", 3},
    KindInfo{Kind::clickCard, "clickCard", 4},
    KindInfo{Kind::dragCard, "dragCard", 7},
    KindInfo{Kind::dragGrip, "dragGrip", 7},
    KindInfo{Kind::clickGrid, "clickGrid", 2},
    KindInfo{Kind::rightPressCard, "rightPressCard", 3},
    KindInfo{Kind::railButton, "railButton", 5},
    KindInfo{Kind::headerClose, "headerClose", 2},
    KindInfo{Kind::addMenu, "addMenu", 5},
    KindInfo{Kind::dragHandle, "dragHandle", 6},
    KindInfo{Kind::clickRow, "clickRow", 3},
    KindInfo{Kind::doubleClickRow, "doubleClickRow", 4},
    KindInfo{Kind::editRow, "editRow", 4},
    KindInfo{Kind::deleteRow, "deleteRow", 3},
    KindInfo{Kind::dragRow, "dragRow", 5},
    KindInfo{Kind::wheelPanel, "wheelPanel", 2},
    KindInfo{Kind::key, "key", 12},
    KindInfo{Kind::historyKey, "historyKey", 8},
    KindInfo{Kind::typeLatin, "typeLatin", 4},
    KindInfo{Kind::typeJapanese, "typeJapanese", 3},
    KindInfo{Kind::tabList, "tabList", 2},
    KindInfo{Kind::resize, "resize", 3},
    KindInfo{Kind::clickAnywhere, "clickAnywhere", 4},
    KindInfo{Kind::rightPressAnywhere, "rightPressAnywhere", 1},
    KindInfo{Kind::answerMenu, "answerMenu", 0},
    KindInfo{Kind::answerDialog, "answerDialog", 0},
    KindInfo{Kind::middleClickChip, "middleClickChip", 3},
    KindInfo{Kind::cancelChipDrag, "cancelChipDrag", 2},
    KindInfo{Kind::tabKey, "tabKey", 6},
    KindInfo{Kind::flickStrip, "flickStrip", 3},
    KindInfo{Kind::flickPanel, "flickPanel", 2},
};

// A kind with no row in the table falls back to the first row and would print as commandButton, so
// a new kind needs a row.
const KindInfo& infoOf(Kind kind) {
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind) {
            return info;
        }
    }
    return kKinds.front();
}

Kind pickWeighted(std::mt19937_64& rng) {
    int total = 0;
    for (const KindInfo& info : kKinds) {
        total += info.weight;
    }
    // Each kind takes a stretch as long as its weight: a roll of 9 passes commandButton's 7,
    // leaves 2 and lands in clickChip. A weight of 0 can't be hit, since the roll never drops
    // below 0.
    int roll = std::uniform_int_distribution<int>(0, total - 1)(rng);
    for (const KindInfo& info : kKinds) {
        if (roll < info.weight) {
            return info.kind;
        }
        roll -= info.weight;
    }
    return Kind::key;
}

}  // namespace

QString MonkeyAction::toString() const {
    return QStringLiteral("%1(%2,%3,%4)")
        .arg(QLatin1String(infoOf(kind).name))
        .arg(a)
        .arg(b)
        .arg(c);
}

std::optional<MonkeyAction> MonkeyAction::parse(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\w+)\\((\\d+),(\\d+),(\\d+)\\)\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    for (const KindInfo& info : kKinds) {
        if (match.captured(1) == QLatin1String(info.name)) {
            return MonkeyAction{info.kind, match.captured(2).toUInt(), match.captured(3).toUInt(),
                                match.captured(4).toUInt()};
        }
    }
    return std::nullopt;
}

QString MonkeyAction::join(const std::vector<MonkeyAction>& actions) {
    QStringList parts;
    for (const MonkeyAction& action : actions) {
        parts << action.toString();
    }
    return parts.join(QLatin1Char(';'));
}

std::optional<std::vector<MonkeyAction>> MonkeyAction::parseList(const QString& text) {
    std::vector<MonkeyAction> actions;
    // Empty parts are skipped, so a trailing ';' is accepted and an empty text gives an empty
    // list, not nullopt.
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const std::optional<MonkeyAction> action = parse(part);
        if (!action) {
            return std::nullopt;
        }
        actions.push_back(*action);
    }
    return actions;
}

MonkeyAction MonkeyAction::random(std::mt19937_64& rng, bool menuOpen, bool dialogOpen) {
    std::uniform_int_distribution<quint32> any;
    std::uniform_int_distribution<int> percent(0, 99);
    MonkeyAction action;
    // A miss on the menu falls through to the dialog: with both open, 70% answer the menu, 18%
    // (60% of the other 30%) the dialog, and 12% use the table. A flag that is off costs no draw,
    // so the flags also shift the draws that follow.
    if (menuOpen && percent(rng) < 70) {
        action.kind = Kind::answerMenu;
    } else if (dialogOpen && percent(rng) < 60) {
        action.kind = Kind::answerDialog;
    } else {
        action.kind = pickWeighted(rng);
    }
    action.a = any(rng);
    action.b = any(rng);
    action.c = any(rng);
    return action;
}
