// Long random sequences of every layout and workspace command, run against a simple model of
// both states. After every step: the states equal the model, commands that must not install
// notify nobody and keep the state object, no two items overlap, tabs are never empty, widths
// stay within 180..500, ids are distinct, untouched lists and records are the same objects, and
// every earlier state still holds the values it had.

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QObject>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "application/literal_first_fit.h"

namespace {

// The ends of the qint64 range, used to provoke overflow, and the number of start positions tried
// per axis: 0 to 998.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kScan = 999;

// ---- Model ----------------------------------------------------------------------------------

// A record named by the order in which it was made (a token; the record may since be gone, or
// be of another kind), or an id that no record bears.
struct Ref {
    // Minus one marks a reference that carries an id in bogus instead of a token.
    int token = -1;
    QString bogus;
    // Tokens decide as soon as this side has one, and bogus text counts only when neither side has
    // a token. A token therefore never equals a bogus id, whatever its text.
    bool operator==(const Ref& other) const {
        return token >= 0 ? token == other.token : other.token < 0 && bogus == other.bogus;
    }
};

// The token stands for the tab's id, which the model cannot predict. Sut::ids translates it to the
// real one.
struct TabM {
    int token;
    QString title;
};

struct PanelM {
    int token;
    SidebarSectionType type;
    std::optional<QString> title;
};

// Position and size in grid cells. The item covers x up to but not including x + w, and likewise
// for y and h.
struct ItemM {
    int token;
    qint64 x, y, w, h;
    QString title;
};

// The expected content of both controllers. Tokens 0 to 5 are dealt to the initial tab, the three
// left panels and the two right panels, which must agree with the order in the Sut constructor, so
// new records start at 6. The install counters say how many change signals should have arrived.
// Panes have no tokens; their shape follows from the splits alone.
struct Model {
    std::vector<TabM> tabs{{0, QStringLiteral("Tab 1")}};
    Ref activeTab{0, {}};
    std::array<bool, 2> visible{false, false};
    std::array<double, 2> width{260.0, 260.0};
    std::array<std::vector<PanelM>, 2> panels{
        std::vector<PanelM>{{1, SidebarSectionType::search, std::nullopt},
                            {2, SidebarSectionType::openedItems, std::nullopt},
                            {3, SidebarSectionType::fileHistory, std::nullopt}},
        std::vector<PanelM>{{4, SidebarSectionType::tagList, std::nullopt},
                            {5, SidebarSectionType::folderTags, std::nullopt}}};
    std::vector<SplitAxis> splits;  // splits always divide the newest leaf
    std::vector<ItemM> items;
    std::optional<Ref> activeItem;
    int nextToken = 6;
    int layoutInstalls = 0;
    int workspaceInstalls = 0;
};

// The characters that renaming strips from both ends of a title. This is not the set of
// QString::trimmed(), which leaves U+FEFF in place. U+200B is absent, so a title made of it counts
// as text.
const QString kSpaces = QStringLiteral(
    "\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
    "\u200A\u2028\u2029\u202F\u205F\u3000\uFEFF");

// Works on its own copy of the text. A string made up of these characters ends up empty, which the
// rename commands treat as having no title.
QString modelTrim(QString text) {
    while (!text.isEmpty() && kSpaces.contains(text.front())) {
        text.remove(0, 1);
    }
    while (!text.isEmpty() && kSpaces.contains(text.back())) {
        text.chop(1);
    }
    return text;
}

// A 128-bit integer holds the sum or difference of two qint64 values without overflow, so the
// model can compute edges near the limits exactly. The __extension__ keyword keeps pedantic builds
// from warning about the type.
__extension__ typedef __int128 Wide;

// Treats ranges as half-open, so touching edges do not overlap: with a.x = 0 and a.w = 2, a place
// at x = 2 gives 2 < 2, which is false. The sums are made in Wide because x + w may exceed qint64.
bool modelOverlap(const ItemM& a, qint64 x, qint64 y, qint64 w, qint64 h) {
    return Wide{a.x} < Wide{x} + w && Wide{x} < Wide{a.x} + a.w && Wide{a.y} < Wide{y} + h &&
           Wide{y} < Wide{a.y} + a.h;
}

// First fit over 999 × 999 places, skipping past the item that blocks a place: every place up
// to that item's right edge overlaps it too.
std::optional<std::pair<qint64, qint64>> modelPlace(const std::vector<ItemM>& items) {
    // Rows are the outer loop, so the lowest y wins and then the lowest x. With one 2 by 2 item at
    // the origin, the first try at (0, 0) is blocked, x jumps to 2, and (2, 0) is returned.
    for (qint64 y = 0; y < kScan; ++y) {
        // Wide, because a blocking item's right edge can lie far beyond the scanned area.
        Wide x = 0;
        while (x < kScan) {
            const auto blocker = std::find_if(items.begin(), items.end(), [&](const ItemM& item) {
                return modelOverlap(item, static_cast<qint64>(x), y, 2, 2);
            });
            if (blocker == items.end()) {
                return std::pair{static_cast<qint64>(x), y};
            }
            // An overlap implies that x is less than the blocker's right edge, so each jump moves
            // x forward and the loop ends.
            x = Wide{blocker->x} + blocker->w;
        }
    }
    // Reached when the items block all start positions, for example with a single item at the
    // origin that is 999 wide and 999 high.
    return std::nullopt;
}

// Both far edges must be representable as qint64. With x = kMax - 1, a width of 1 passes and a
// width of 2 fails.
bool edgesFit(qint64 x, qint64 y, qint64 w, qint64 h) {
    return Wide{x} + w <= kMax && Wide{y} + h <= kMax;
}

// ---- System under test ------------------------------------------------------------------------

QString describe(const PaneNodePtr& node) {
    // Writes a leaf as its id and a split as a bracketed group of axis, ratio and both children,
    // recursing into each, so the text shows the shape of the tree as well as its ids.
    if (const auto* leaf = dynamic_cast<const PaneLeaf*>(node.get())) {
        return leaf->id;
    }
    // Also gives null for a null node, so a missing child is written as an unknown node and does
    // not crash.
    const auto* split = dynamic_cast<const PaneSplit*>(node.get());
    if (split == nullptr) {
        return QStringLiteral("<unknown node>");
    }
    return QStringLiteral("(%1 %2 %3 %4)")
        .arg(split->axis == SplitAxis::vertical ? QLatin1Char('v') : QLatin1Char('h'))
        .arg(split->ratio)
        .arg(describe(split->first), describe(split->second));
}

// Every value of a state, written out, to see later that the state has not changed.
QString exact(double value) {
    // Seventeen significant digits are enough to tell any two different finite doubles apart, so a
    // tiny change in a width changes the text.
    return QString::number(value, 'g', 17);
}

// The text is independent of the state's shared lists and records, so a later change to one of
// them shows up as a difference when the state is written out again. Settings enter through their
// number only.
QString snapshot(const LayoutState& s) {
    QString out = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8|")
                      .arg(s.isLeftSidebarVisible)
                      .arg(exact(s.leftSidebarWidth), exact(s.leftSidebarMinWidth),
                           exact(s.leftSidebarMaxWidth))
                      .arg(s.isRightSidebarVisible)
                      .arg(exact(s.rightSidebarWidth), exact(s.rightSidebarMinWidth),
                           exact(s.rightSidebarMaxWidth));
    // Loops over the addresses of the two handles, hence the double dereference: once for the
    // pointer and once for the handle.
    for (const auto* list : {&s.leftSidebarItems, &s.rightSidebarItems}) {
        for (const auto& item : **list) {
            out += QStringLiteral("%1 %2 %3 %4;")
                       .arg(item->id)
                       .arg(static_cast<int>(item->type))
                       .arg(item->title.value_or(QStringLiteral("<none>")))
                       .arg(item->settings.size());
        }
        out += QLatin1Char('|');
    }
    for (const auto& tab : *s.tabs) {
        out += tab->id + QLatin1Char(' ') + tab->title + QLatin1Char(';');
    }
    return out + QLatin1Char('|') + s.activeTabId + QLatin1Char('|') + describe(s.paneRoot) +
           QLatin1Char('|') + s.activePaneId;
}

QString snapshot(const WorkspaceState& s) {
    QString out = QStringLiteral("%1 %2|").arg(s.grid.cellWidth).arg(s.grid.cellHeight);
    for (const auto& item : *s.items) {
        out += QStringLiteral("%1 %2 %3 %4 %5 %6;")
                   .arg(item->id)
                   .arg(item->x)
                   .arg(item->y)
                   .arg(item->w)
                   .arg(item->h)
                   .arg(item->title);
    }
    return out + QLatin1Char('|') + s.activeItemId.value_or(QStringLiteral("<none>"));
}

// The real controllers, together with what the checks need to follow them: the id behind each
// token, the number of signals received, and each installed state with its text from the time it
// was installed.
struct Sut {
    Sut() {
        const auto& s = *layout.state();
        // The token numbers must match those in Model: 0 for the tab, 1 to 3 for the left panels,
        // 4 and 5 for the right ones.
        ids[0] = s.tabs->front()->id;
        for (size_t i = 0; i < 3; ++i) {
            ids[static_cast<int>(1 + i)] = (*s.leftSidebarItems)[i]->id;
        }
        for (size_t i = 0; i < 2; ++i) {
            ids[static_cast<int>(4 + i)] = (*s.rightSidebarItems)[i]->id;
        }
        // Connections to a lambda without a context object run directly during the emit, so the
        // counters are up to date when a command returns. Both lambdas capture this, which is why
        // Sut must not be copied.
        QObject::connect(&layout, &StateNotifier::changed, [this] { ++layoutSignals; });
        QObject::connect(&workspace, &StateNotifier::changed, [this] { ++workspaceSignals; });
        // Seeds the histories with the initial states, so Cmd::run can use back() from the first
        // command on.
        layoutHistory.emplace_back(layout.state(), snapshot(*layout.state()));
        workspaceHistory.emplace_back(workspace.state(), snapshot(*workspace.state()));
    }
    Sut(const Sut&) = delete;
    Sut& operator=(const Sut&) = delete;

    // Throws if the token has no recorded id. The commands' preconditions and recordNewIds keep
    // that from happening.
    QString resolve(const Ref& ref) const { return ref.token >= 0 ? ids.at(ref.token) : ref.bogus; }

    LayoutController layout;
    WorkspaceController workspace;
    // Entries stay after their record is removed, so a command can still be aimed at the id of a
    // record that is gone.
    std::map<int, QString> ids;
    int layoutSignals = 0;
    int workspaceSignals = 0;
    // Holding the pointers keeps replaced states alive, so their values can be read again later.
    std::vector<std::pair<LayoutStatePtr, QString>> layoutHistory;
    std::vector<std::pair<WorkspaceStatePtr, QString>> workspaceHistory;
};

// Writes out each recorded state anew and compares it with the text taken at install. Cmd::run
// checks the state that was just replaced; this pass at the end also finds damage done to a state
// many commands later.
void checkHistory(const Sut& sut) {
    for (const auto& [state, values] : sut.layoutHistory) {
        RC_ASSERT(snapshot(*state) == values);
    }
    for (const auto& [state, values] : sut.workspaceHistory) {
        RC_ASSERT(snapshot(*state) == values);
    }
}

// ---- Generators -------------------------------------------------------------------------------

const std::vector<QString> kBogusIds = {QString(),
                                        QStringLiteral("0"),
                                        QStringLiteral("-1"),
                                        QStringLiteral("bogus"),
                                        QStringLiteral("9999999999999999"),
                                        QStringLiteral(" ")};

// Accepts any of the model's record vectors, since TabM, PanelM and ItemM each have a token
// member.
std::vector<int> tokensOf(const auto& records) {
    std::vector<int> tokens;
    for (const auto& record : records) {
        tokens.push_back(record.token);
    }
    return tokens;
}

// Mostly a live record of the list; sometimes any token ever made (gone, or of another kind);
// sometimes an id that nothing bears.
Ref genRef(const std::vector<int>& live, int nextToken) {
    // The upper bound of inRange is exclusive, so pick is 0 to 9: seven in ten choose a live
    // record, two any token made so far, and one a bogus id. With no live records, the first seven
    // fall through to the second case. That range is not empty, as nextToken starts at 6.
    const int pick = *rc::gen::inRange(0, 10);
    if (pick < 7 && !live.empty()) {
        return Ref{*rc::gen::elementOf(live), {}};
    }
    if (pick < 9) {
        return Ref{*rc::gen::inRange(0, nextToken), {}};
    }
    return Ref{-1, *rc::gen::elementOf(kBogusIds)};
}

// Values at both ends of qint64, around zero and around the scan limit of 999, where clamping,
// overflow and first fit are most likely to go wrong.
qint64 genExtreme() {
    return *rc::gen::elementOf(std::vector<qint64>{kMin, kMin + 1, -1000, -1, 0, 1, 997, 998, 999,
                                                   1000, kMax - 3, kMax - 2, kMax - 1, kMax});
}

// Six in ten values lie in -3 to 29, close enough together for items to collide often. Two in ten
// are extremes, one lies in -5 to 1199 to cross the scan limit, and one is arbitrary.
qint64 genCoordinate() {
    const int pick = *rc::gen::inRange(0, 10);
    if (pick < 6) {
        return *rc::gen::inRange<qint64>(-3, 30);
    }
    if (pick < 8) {
        return genExtreme();
    }
    return pick < 9 ? *rc::gen::inRange<qint64>(-5, 1200) : *rc::gen::arbitrary<qint64>();
}

// Mostly 0 to 23 columns, so that clamping to the column count happens often. Zero and the
// negative extremes test a grid with no room at all.
qint64 genColumns() {
    const int pick = *rc::gen::inRange(0, 10);
    return pick < 8 ? *rc::gen::inRange<qint64>(0, 24) : genExtreme();
}

// One case in three takes a special value: NaN, an infinity, a signed zero or a number at or just
// beyond a bound.
double genWidth() {
    const int pick = *rc::gen::inRange(0, 3);
    if (pick == 0) {
        return *rc::gen::elementOf(std::vector<double>{
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), 0.0, -0.0, 179.999, 180.0, 500.0, 500.0001,
            1e308, -1e308, std::numeric_limits<double>::denorm_min()});
    }
    // Steps of a hundredth from 0 to 799.99, which covers widths below 180, within the bounds and
    // above 500.
    return static_cast<double>(*rc::gen::inRange(0, 80'000)) / 100.0;
}

// Joins zero to four pieces. The result may be empty, consist of strippable characters alone, or
// have them at the ends and in the middle. U+200B is among the pieces although modelTrim keeps it.
QString genTitle() {
    static const std::vector<QString> pieces = {QStringLiteral(" "),      QStringLiteral("\u3000"),
                                                QStringLiteral("\uFEFF"), QStringLiteral("\u200B"),
                                                QStringLiteral("\t"),     QStringLiteral("\u2003"),
                                                QStringLiteral("a"),      QStringLiteral("名前"),
                                                QStringLiteral("x y"),    QStringLiteral("Tab 1")};
    QString title;
    const int count = *rc::gen::inRange(0, 5);
    for (int i = 0; i < count; ++i) {
        title += *rc::gen::elementOf(pieces);
    }
    return title;
}

// One case in ten is an extreme. The others run from -1 to size inclusive, so both neighbours of
// the valid range occur, and an empty list still gives a usable range of -1 to 0.
qsizetype genIndex(size_t size) {
    const int pick = *rc::gen::inRange(0, 10);
    if (pick == 0) {
        return *rc::gen::elementOf(std::vector<qsizetype>{std::numeric_limits<qsizetype>::min(),
                                                          std::numeric_limits<qsizetype>::max()});
    }
    return *rc::gen::inRange<qsizetype>(-1, static_cast<qsizetype>(size) + 1);
}

// Used by the commands' show() methods, which RapidCheck calls to print a failing sequence. Tokens
// appear as #n and bogus ids in quotes, so an empty id remains visible.
std::ostream& operator<<(std::ostream& os, const Ref& ref) {
    if (ref.token >= 0) {
        return os << "#" << ref.token;
    }
    return os << "\"" << ref.bogus.toStdString() << "\"";
}

// ---- Commands ---------------------------------------------------------------------------------

enum Group : unsigned { kTabs = 1, kLeft = 2, kRight = 4, kPanes = 8, kItems = 16 };

// Side 0 is left and side 1 is right, the same numbering as the two-element arrays in Model.
unsigned sideGroup(int side) {
    return side == 0 ? kLeft : kRight;
}

// Returns a reference into the given state, which must therefore outlive the result.
const SidebarItemList& panelsOf(const LayoutState& s, int side) {
    return side == 0 ? s.leftSidebarItems : s.rightSidebarItems;
}

// Compares both controllers with the model, field by field and in list order. The ids of records
// made by the last command must have been entered in Sut::ids first, or the lookups here throw.
void checkAgainstModel(const Model& m, const Sut& sut) {
    const auto& s = *sut.layout.state();
    RC_ASSERT(s.tabs->size() == m.tabs.size());
    for (size_t i = 0; i < m.tabs.size(); ++i) {
        RC_ASSERT((*s.tabs)[i]->title == m.tabs[i].title);
        RC_ASSERT((*s.tabs)[i]->id == sut.ids.at(m.tabs[i].token));
    }
    // Compares ids and does not look for the tab, because an active id that no tab bears is a
    // legal state here.
    RC_ASSERT(s.activeTabId == sut.resolve(m.activeTab));
    for (int side = 0; side < 2; ++side) {
        const auto i = static_cast<size_t>(side);
        RC_ASSERT((side == 0 ? s.isLeftSidebarVisible : s.isRightSidebarVisible) == m.visible[i]);
        // Exact equality of doubles is right here: a width is either taken over unchanged or
        // replaced by a bound, with no arithmetic in between.
        RC_ASSERT((side == 0 ? s.leftSidebarWidth : s.rightSidebarWidth) == m.width[i]);
        const auto& panels = *panelsOf(s, side);
        RC_ASSERT(panels.size() == m.panels[i].size());
        for (size_t k = 0; k < panels.size(); ++k) {
            RC_ASSERT(panels[k]->id == sut.ids.at(m.panels[i][k].token));
            RC_ASSERT(panels[k]->type == m.panels[i][k].type);
            RC_ASSERT(panels[k]->title == m.panels[i][k].title);
            RC_ASSERT(panels[k]->settings.isEmpty());
        }
    }
    // Walks down the second children, one level per split. For a vertical split followed by a
    // horizontal one, the root is vertical, its second child is horizontal, and the second child
    // of that is the newest leaf. Each first child must still be a leaf.
    const PaneNode* node = s.paneRoot.get();
    for (const SplitAxis axis : m.splits) {
        const auto* split = dynamic_cast<const PaneSplit*>(node);
        RC_ASSERT(split != nullptr);
        RC_ASSERT(split->axis == axis);
        RC_ASSERT(split->ratio == 0.5);
        RC_ASSERT(dynamic_cast<const PaneLeaf*>(split->first.get()) != nullptr);
        node = split->second.get();
    }
    // The node reached after the last split has to be the active pane. Without splits this is the
    // root itself.
    const auto* active = dynamic_cast<const PaneLeaf*>(node);
    RC_ASSERT(active != nullptr);
    RC_ASSERT(active->id == s.activePaneId);

    const auto& w = *sut.workspace.state();
    RC_ASSERT(w.items->size() == m.items.size());
    for (size_t i = 0; i < m.items.size(); ++i) {
        const auto& item = *(*w.items)[i];
        const auto& expected = m.items[i];
        RC_ASSERT(item.id == sut.ids.at(expected.token));
        RC_ASSERT(item.x == expected.x);
        RC_ASSERT(item.y == expected.y);
        RC_ASSERT(item.w == expected.w);
        RC_ASSERT(item.h == expected.h);
        RC_ASSERT(item.title == expected.title);
    }
    // Presence is compared first, so the dereference below happens only when both sides hold a
    // value.
    RC_ASSERT(w.activeItemId.has_value() == m.activeItem.has_value());
    if (m.activeItem) {
        RC_ASSERT(*w.activeItemId == sut.resolve(*m.activeItem));
    }
    // One signal per install and none otherwise: a command that should do nothing must also stay
    // silent.
    RC_ASSERT(sut.layoutSignals == m.layoutInstalls);
    RC_ASSERT(sut.workspaceSignals == m.workspaceInstalls);
}

// Gathers ids from the leaves; a split contributes those of its children, first before second.
void collectLeaves(const PaneNodePtr& node, std::vector<QString>& ids) {
    if (const auto* leaf = dynamic_cast<const PaneLeaf*>(node.get())) {
        ids.push_back(leaf->id);
    } else if (const auto* split = dynamic_cast<const PaneSplit*>(node.get())) {
        collectLeaves(split->first, ids);
        collectLeaves(split->second, ids);
    }
}

// Reads the controllers' states without consulting the model, so these rules are tested even where
// the model has the same mistake as the code.
void checkInvariants(const Sut& sut) {
    const auto& s = *sut.layout.state();
    RC_ASSERT(!s.tabs->empty());
    for (const double width : {s.leftSidebarWidth, s.rightSidebarWidth}) {
        // NaN fails both comparisons, so these lines also rule out a NaN width.
        RC_ASSERT(width >= 180.0);
        RC_ASSERT(width <= 500.0);
    }
    RC_ASSERT(s.leftSidebarMinWidth == 180.0 && s.rightSidebarMinWidth == 180.0);
    RC_ASSERT(s.leftSidebarMaxWidth == 500.0 && s.rightSidebarMaxWidth == 500.0);

    std::vector<QString> ids;
    for (const auto& tab : *s.tabs) {
        ids.push_back(tab->id);
    }
    for (const auto* list : {&s.leftSidebarItems, &s.rightSidebarItems}) {
        for (const auto& item : **list) {
            ids.push_back(item->id);
        }
    }
    collectLeaves(s.paneRoot, ids);
    const auto& items = *sut.workspace.state()->items;
    for (const auto& item : items) {
        ids.push_back(item->id);
    }
    // A set drops duplicates, so equal sizes mean distinct ids. The check spans tabs, panels, pane
    // leaves and workspace items together, which means the two controllers must not hand out the
    // same id either.
    RC_ASSERT(std::set<QString>(ids.begin(), ids.end()).size() == ids.size());
    for (const auto& id : ids) {
        RC_ASSERT(id.size() == 16);
    }

    for (size_t i = 0; i < items.size(); ++i) {
        const auto& a = *items[i];
        RC_ASSERT(a.x >= 0 && a.y >= 0 && a.w >= 1 && a.h >= 1);
        RC_ASSERT(edgesFit(a.x, a.y, a.w, a.h));
        // Starting at i + 1 visits each pair once and never compares an item with itself.
        for (size_t k = i + 1; k < items.size(); ++k) {
            RC_ASSERT(!LiteralFirstFit::overlaps(a, *items[k]));
        }
    }
}

// Records that the command did not aim at are the same objects as before, in every list.
template <typename T>
void checkRecordsShared(const SharedList<T>& before, const SharedList<T>& after,
                        const std::optional<QString>& target) {
    // Looks records up by id and not by position, so a reordered list passes as long as it holds
    // the same objects.
    std::map<QString, std::shared_ptr<const T>> old;
    for (const auto& record : *before) {
        old.emplace(record->id, record);
    }
    for (const auto& record : *after) {
        const auto found = old.find(record->id);
        // A new record has no predecessor to compare with. Removed records are not visited at all.
        if (found == old.end()) {
            continue;
        }
        // The targeted record must be a new object even if its values came out the same, for
        // example after renaming a tab to the title it already had.
        if (target && record->id == *target) {
            RC_ASSERT(record != found->second);
        } else {
            RC_ASSERT(record == found->second);
        }
    }
}

using Base = rc::state::Command<Model, Sut>;

// The common frame of all commands. A derived class describes the effect on the model in apply()
// and makes the real call in exec(); run() then does all the checking. A new command therefore
// needs an apply() that counts its installs exactly, and a touches() and targetId() that name what
// may be replaced.
class Cmd : public Base {
public:
    void run(const Model& m, Sut& sut) const override {
        // Applies the command to a copy of the model, so m still describes the situation before
        // the command and can be compared with expected.
        const Model expected = nextState(m);
        // Copies the pointers instead of binding references. A reference into the controller could
        // follow the change and make before and after look the same.
        const auto layoutBefore = sut.layout.state();
        const auto workspaceBefore = sut.workspace.state();
        const std::optional<QString> target = targetId(m, sut);
        exec(m, sut);
        const auto& layout = sut.layout.state();
        const auto& workspace = sut.workspace.state();
        // The state object must change exactly when the model counted an install, in both
        // directions: no missed install and no needless one.
        RC_ASSERT((layout != layoutBefore) == (expected.layoutInstalls != m.layoutInstalls));
        RC_ASSERT((workspace != workspaceBefore) ==
                  (expected.workspaceInstalls != m.workspaceInstalls));
        // Has to come before the comparison with the model, which looks up the ids of the records
        // just made.
        recordNewIds(m, expected, sut);
        checkAgainstModel(expected, sut);
        checkInvariants(sut);

        const unsigned touched = touches();
        // A new state must share each list that the command has no business with. Setting a width,
        // for instance, installs a state but touches no group, so all lists must be the same
        // objects.
        if (!(touched & kTabs)) {
            RC_ASSERT(layout->tabs == layoutBefore->tabs);
        }
        if (!(touched & kLeft)) {
            RC_ASSERT(layout->leftSidebarItems == layoutBefore->leftSidebarItems);
        }
        if (!(touched & kRight)) {
            RC_ASSERT(layout->rightSidebarItems == layoutBefore->rightSidebarItems);
        }
        if (!(touched & kPanes)) {
            RC_ASSERT(layout->paneRoot == layoutBefore->paneRoot);
        }
        if (!(touched & kItems)) {
            RC_ASSERT(workspace->items == workspaceBefore->items);
        }
        // Passes the target on only for the group the command touches. In the other lists no
        // record may be replaced.
        const auto aim = [&](unsigned group) { return touched & group ? target : std::nullopt; };
        checkRecordsShared(layoutBefore->tabs, layout->tabs, aim(kTabs));
        checkRecordsShared(layoutBefore->leftSidebarItems, layout->leftSidebarItems, aim(kLeft));
        checkRecordsShared(layoutBefore->rightSidebarItems, layout->rightSidebarItems, aim(kRight));
        checkRecordsShared(workspaceBefore->items, workspace->items, aim(kItems));

        // The states just replaced still hold what they held.
        if (layout != layoutBefore) {
            // The last history entry is the state just replaced, because each install is appended.
            // Its text is compared before the new state is added behind it.
            RC_ASSERT(snapshot(*sut.layoutHistory.back().first) == sut.layoutHistory.back().second);
            sut.layoutHistory.emplace_back(layout, snapshot(*layout));
        }
        if (workspace != workspaceBefore) {
            RC_ASSERT(snapshot(*sut.workspaceHistory.back().first) ==
                      sut.workspaceHistory.back().second);
            sut.workspaceHistory.emplace_back(workspace, snapshot(*workspace));
        }
    }

protected:
    // Receives the model as it was before the command, which MovePanel needs to tell whether an
    // exception is due.
    virtual void exec(const Model& m, Sut& sut) const = 0;
    // The groups of lists the command may replace.
    virtual unsigned touches() const = 0;
    // The id of the record that the command replaces by a new one, if it replaces one.
    virtual std::optional<QString> targetId(const Model&, const Sut&) const { return {}; }

private:
    static void recordNewIds(const Model& m, const Model& expected, Sut& sut) {
        // Pairs model records with real ones by position. The sizes are asserted first, so the
        // index is valid in both.
        const auto record = [&](const auto& records, const auto& list) {
            RC_ASSERT(list->size() == records.size());
            for (size_t i = 0; i < records.size(); ++i) {
                // Tokens are dealt in rising order, so one at or above the old nextToken belongs
                // to a record made by this command.
                if (records[i].token >= m.nextToken) {
                    sut.ids[records[i].token] = (*list)[i]->id;
                }
            }
        };
        if (expected.nextToken == m.nextToken) {
            return;
        }
        record(expected.tabs, sut.layout.state()->tabs);
        record(expected.panels[0], sut.layout.state()->leftSidebarItems);
        record(expected.panels[1], sut.layout.state()->rightSidebarItems);
        record(expected.items, sut.workspace.state()->items);
    }
};

// -- Tabs

struct AddTab : Cmd {
    // The number in the title comes from the tab count and not from a running counter, so titles
    // can repeat: after closing "Tab 1" of three tabs, two remain and the next is again "Tab 3".
    // The new tab becomes active.
    void apply(Model& m) const override {
        m.tabs.push_back({m.nextToken, QStringLiteral("Tab %1").arg(m.tabs.size() + 1)});
        m.activeTab = Ref{m.nextToken++, {}};
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override { sut.layout.addTab(); }
    unsigned touches() const override { return kTabs; }
    void show(std::ostream& os) const override { os << "addTab"; }
};

// Any id is accepted, even one of a closed tab or of no record, and a state is installed in each
// case.
struct SetActiveTab : Cmd {
    Ref ref;
    explicit SetActiveTab(const Model& m) : ref(genRef(tokensOf(m.tabs), m.nextToken)) {}
    // When RapidCheck shrinks a failing sequence it drops earlier commands, so the record behind
    // this token may not have been made. The precondition discards such sequences before resolve()
    // would throw.
    void checkPreconditions(const Model& m) const override { RC_PRE(ref.token < m.nextToken); }
    void apply(Model& m) const override {
        m.activeTab = ref;
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override { sut.layout.setActiveTab(sut.resolve(ref)); }
    unsigned touches() const override { return 0; }
    void show(std::ostream& os) const override { os << "setActiveTab(" << ref << ")"; }
};

struct CloseTab : Cmd {
    Ref ref;
    explicit CloseTab(const Model& m) : ref(genRef(tokensOf(m.tabs), m.nextToken)) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(ref.token < m.nextToken); }
    // The last tab cannot be closed, and trying to do so installs nothing. With two or more tabs
    // an unknown id removes no tab but still installs a state.
    void apply(Model& m) const override {
        if (m.tabs.size() < 2) {
            return;
        }
        std::erase_if(m.tabs, [&](const TabM& tab) { return Ref{tab.token, {}} == ref; });
        // Closing the active tab makes the last remaining one active: with tokens 0, 6, 7 and 6
        // active, closing 6 activates 7. At least one tab is left, as at most one of two or more
        // was removed, so back() is valid.
        if (m.activeTab == ref) {
            m.activeTab = Ref{m.tabs.back().token, {}};
        }
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override { sut.layout.closeTab(sut.resolve(ref)); }
    unsigned touches() const override { return kTabs; }
    void show(std::ostream& os) const override { os << "closeTab(" << ref << ")"; }
};

struct RenameTab : Cmd {
    Ref ref;
    QString title;
    explicit RenameTab(const Model& m)
        : ref(genRef(tokensOf(m.tabs), m.nextToken)), title(genTitle()) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(ref.token < m.nextToken); }
    // A title that is blank after trimming is refused without an install. A usable title for an
    // unknown id changes no tab but does install a state.
    void apply(Model& m) const override {
        const QString trimmed = modelTrim(title);
        if (trimmed.isEmpty()) {
            return;
        }
        for (auto& tab : m.tabs) {
            if (Ref{tab.token, {}} == ref) {
                tab.title = trimmed;
            }
        }
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override {
        sut.layout.renameTab(sut.resolve(ref), title);
    }
    unsigned touches() const override { return kTabs; }
    // With a blank title no record is replaced, so nothing may be named as target; otherwise the
    // check would demand a new object for an unchanged tab.
    std::optional<QString> targetId(const Model&, const Sut& sut) const override {
        return modelTrim(title).isEmpty() ? std::nullopt : std::optional(sut.resolve(ref));
    }
    void show(std::ostream& os) const override {
        os << "renameTab(" << ref << ", \"" << title.toStdString() << "\")";
    }
};

struct DuplicateTab : Cmd {
    Ref ref;
    explicit DuplicateTab(const Model& m) : ref(genRef(tokensOf(m.tabs), m.nextToken)) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(ref.token < m.nextToken); }
    // Unlike closing or renaming, an unknown id here installs nothing. The copy goes to the end of
    // the list, not next to its source, and becomes active.
    void apply(Model& m) const override {
        const auto found = std::find_if(m.tabs.begin(), m.tabs.end(), [&](const TabM& tab) {
            return Ref{tab.token, {}} == ref;
        });
        if (found == m.tabs.end()) {
            return;
        }
        // Takes the text before push_back, which may move the vector's storage and leave found
        // dangling.
        const QString title = found->title + QStringLiteral(" (copy)");
        m.tabs.push_back({m.nextToken, title});
        m.activeTab = Ref{m.nextToken++, {}};
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override { sut.layout.duplicateTab(sut.resolve(ref)); }
    unsigned touches() const override { return kTabs; }
    void show(std::ostream& os) const override { os << "duplicateTab(" << ref << ")"; }
};

// -- Sidebars

struct SideCmd : Cmd {
    // Drawn while the base class is being constructed, so derived constructors can already use
    // side to pick the panel list from which they draw a reference or an index.
    int side = *rc::gen::inRange(0, 2);
    std::vector<PanelM>& panels(Model& m) const { return m.panels[static_cast<size_t>(side)]; }
    const char* name() const { return side == 0 ? "Left" : "Right"; }
};

struct Toggle : SideCmd {
    // Flips the flag of one side. Nothing else changes, and a state is installed each time.
    void apply(Model& m) const override {
        m.visible[static_cast<size_t>(side)] = !m.visible[static_cast<size_t>(side)];
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override {
        side == 0 ? sut.layout.toggleLeftSidebar() : sut.layout.toggleRightSidebar();
    }
    unsigned touches() const override { return 0; }
    void show(std::ostream& os) const override { os << "toggle" << name() << "Sidebar"; }
};

struct SetWidth : SideCmd {
    double width = genWidth();
    // NaN keeps the current width but still counts as an install. Other values are clamped:
    // 179.999 becomes 180, 500.0001 and positive infinity become 500.
    void apply(Model& m) const override {
        auto& current = m.width[static_cast<size_t>(side)];
        if (!std::isnan(width)) {
            current = width < 180.0 ? 180.0 : (width > 500.0 ? 500.0 : width);
        }
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override {
        side == 0 ? sut.layout.setLeftSidebarWidth(width) : sut.layout.setRightSidebarWidth(width);
    }
    unsigned touches() const override { return 0; }
    void show(std::ostream& os) const override {
        os << "set" << name() << "SidebarWidth(" << width << ")";
    }
};

struct AddPanel : SideCmd {
    SidebarSectionType type = *rc::gen::elementOf(kAllSidebarSectionTypes);
    // There is no check for a type already present, so a sidebar can hold several panels of one
    // type. They differ by their ids.
    void apply(Model& m) const override {
        panels(m).push_back({m.nextToken++, type, std::nullopt});
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override {
        side == 0 ? sut.layout.addLeftSidebarItem(type) : sut.layout.addRightSidebarItem(type);
    }
    unsigned touches() const override { return sideGroup(side); }
    void show(std::ostream& os) const override {
        os << "add" << name() << "SidebarItem(" << static_cast<int>(type) << ")";
    }
};

struct RemovePanel : SideCmd {
    Ref ref;
    explicit RemovePanel(const Model& m)
        : ref(genRef(tokensOf(m.panels[static_cast<size_t>(side)]), m.nextToken)) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(ref.token < m.nextToken); }
    // A sidebar may become empty, unlike the tab list. An unknown id, which includes one from the
    // other side, removes nothing but still installs a state.
    void apply(Model& m) const override {
        std::erase_if(panels(m), [&](const PanelM& p) { return Ref{p.token, {}} == ref; });
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override {
        side == 0 ? sut.layout.removeLeftSidebarItem(sut.resolve(ref))
                  : sut.layout.removeRightSidebarItem(sut.resolve(ref));
    }
    unsigned touches() const override { return sideGroup(side); }
    void show(std::ostream& os) const override {
        os << "remove" << name() << "SidebarItem(" << ref << ")";
    }
};

struct RenamePanel : SideCmd {
    Ref ref;
    std::optional<QString> text;
    explicit RenamePanel(const Model& m)
        : ref(genRef(tokensOf(m.panels[static_cast<size_t>(side)]), m.nextToken)),
          text(*rc::gen::inRange(0, 5) == 0 ? std::nullopt : std::optional(genTitle())) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(ref.token < m.nextToken); }
    // Missing or blank text clears the title, where the tab version would refuse it. In both
    // cases, and for an unknown id, a state is installed.
    void apply(Model& m) const override {
        std::optional<QString> title;
        if (text && !modelTrim(*text).isEmpty()) {
            title = modelTrim(*text);
        }
        for (auto& panel : panels(m)) {
            if (Ref{panel.token, {}} == ref) {
                panel.title = title;
            }
        }
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override {
        side == 0 ? sut.layout.renameLeftSidebarItem(sut.resolve(ref), text)
                  : sut.layout.renameRightSidebarItem(sut.resolve(ref), text);
    }
    unsigned touches() const override { return sideGroup(side); }
    // Names the target in all cases, since clearing a title that was already missing must also
    // replace the panel's record.
    std::optional<QString> targetId(const Model&, const Sut& sut) const override {
        return sut.resolve(ref);
    }
    void show(std::ostream& os) const override {
        os << "rename" << name() << "SidebarItem(" << ref << ", "
           << (text ? "\"" + text->toStdString() + "\"" : std::string("none")) << ")";
    }
};

struct MovePanel : SideCmd {
    qsizetype from;
    qsizetype to;
    explicit MovePanel(const Model& m)
        : from(genIndex(m.panels[static_cast<size_t>(side)].size())),
          to(genIndex(m.panels[static_cast<size_t>(side)].size())) {}
    // The target index refers to the list after the panel has been taken out, so its highest value
    // is n - 1. With an empty list no pair of indexes is in range.
    bool inRange(const Model& m) const {
        const auto n = static_cast<qsizetype>(m.panels[static_cast<size_t>(side)].size());
        return from >= 0 && from < n && to >= 0 && to <= n - 1;
    }
    void apply(Model& m) const override {
        if (!inRange(m)) {
            return;
        }
        auto& list = panels(m);
        const PanelM moved = list[static_cast<size_t>(from)];
        // Removing first and inserting second gives the target its meaning: moving index 0 to 2 in
        // A, B, C leaves B, C and then B, C, A. Equal indexes keep the order but still install a
        // state.
        list.erase(list.begin() + from);
        list.insert(list.begin() + to, moved);
        ++m.layoutInstalls;
    }
    void exec(const Model& m, Sut& sut) const override {
        bool threw = false;
        try {
            side == 0 ? sut.layout.moveLeftSidebarItem(from, to)
                      : sut.layout.moveRightSidebarItem(from, to);
        } catch (const std::out_of_range&) {
            threw = true;
        }
        // The exception must come exactly when an index is out of range. It is caught here so that
        // run() can go on to verify that the failed call changed nothing. Exceptions of another
        // type are not caught.
        RC_ASSERT(threw == !inRange(m));
    }
    unsigned touches() const override { return sideGroup(side); }
    void show(std::ostream& os) const override {
        os << "move" << name() << "SidebarItem(" << from << ", " << to << ")";
    }
};

// -- Panes

struct Split : Cmd {
    SplitAxis axis = *rc::gen::element(SplitAxis::vertical, SplitAxis::horizontal);
    // Recording the axis is enough, because each split is expected to halve the active leaf and
    // make the new second half active.
    void apply(Model& m) const override {
        m.splits.push_back(axis);
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override {
        axis == SplitAxis::vertical ? sut.layout.splitVertical() : sut.layout.splitHorizontal();
    }
    unsigned touches() const override { return kPanes; }
    void show(std::ostream& os) const override {
        os << (axis == SplitAxis::vertical ? "splitVertical" : "splitHorizontal");
    }
};

struct ResetSplit : Cmd {
    // Installs a state even when there is nothing to undo. Afterwards the pane root must be a
    // single leaf, and it must be active.
    void apply(Model& m) const override {
        m.splits.clear();
        ++m.layoutInstalls;
    }
    void exec(const Model&, Sut& sut) const override { sut.layout.resetSplit(); }
    unsigned touches() const override { return kPanes; }
    void show(std::ostream& os) const override { os << "resetSplit"; }
};

// -- Workspace

struct AddItem : Cmd {
    // Expects a 2 by 2 item at the first free place, and no install if there is none. As with
    // tabs, the title is numbered by the current count, so it can repeat an existing one if the
    // counts and names ever drift apart.
    void apply(Model& m) const override {
        const auto place = modelPlace(m.items);
        if (!place) {
            return;
        }
        m.items.push_back({m.nextToken, place->first, place->second, 2, 2,
                           QStringLiteral("Item %1").arg(m.items.size() + 1)});
        m.activeItem = Ref{m.nextToken++, {}};
        ++m.workspaceInstalls;
    }
    void exec(const Model&, Sut& sut) const override { sut.workspace.addDefaultItem(); }
    unsigned touches() const override { return kItems; }
    void show(std::ostream& os) const override { os << "addDefaultItem"; }
};

// Gives null for a bogus id or a token of another kind. The pointer leads into m.items and is
// valid only until that vector grows.
ItemM* findItem(Model& m, const Ref& ref) {
    const auto found = std::find_if(m.items.begin(), m.items.end(), [&](const ItemM& item) {
        return Ref{item.token, {}} == ref;
    });
    return found == m.items.end() ? nullptr : &*found;
}

// Leaves out the item itself, so it may be shifted by one cell across its own old area. The edge
// check comes first and rejects places beyond the qint64 range.
bool fitsAmongOthers(const Model& m, int token, qint64 x, qint64 y, qint64 w, qint64 h) {
    return edgesFit(x, y, w, h) &&
           std::none_of(m.items.begin(), m.items.end(), [&](const ItemM& o) {
               return o.token != token && modelOverlap(o, x, y, w, h);
           });
}

struct ItemCmd : Cmd {
    Ref ref;
    // The two values are the wanted column and row in MoveItem, and the wanted width and height in
    // ResizeItem.
    qint64 a = genCoordinate();
    qint64 b = genCoordinate();
    qint64 columns = genColumns();
    explicit ItemCmd(const Model& m) : ref(genRef(tokensOf(m.items), m.nextToken)) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(ref.token < m.nextToken); }
    unsigned touches() const override { return kItems; }
    // Whether the item is replaced depends on clamping and on the other items, so the command is
    // tried out on a copy of the model. If no install is counted, the record must stay the same
    // object.
    std::optional<QString> targetId(const Model& m, const Sut& sut) const override {
        Model next = nextState(m);
        return next.workspaceInstalls != m.workspaceInstalls ? std::optional(sut.resolve(ref))
                                                             : std::nullopt;
    }
    // Either place, or nothing if the result would overlap or not be representable.
    void place(Model& m, ItemM& item, qint64 x, qint64 y, qint64 w, qint64 h) const {
        if (!fitsAmongOthers(m, item.token, x, y, w, h)) {
            return;
        }
        item.x = x;
        item.y = y;
        item.w = w;
        item.h = h;
        // A successful move or resize also makes the item active. A refused one leaves the active
        // item as it was.
        m.activeItem = ref;
        ++m.workspaceInstalls;
    }
    void showArgs(std::ostream& os, const char* name) const {
        os << name << "(" << ref << ", " << a << ", " << b << ", " << columns << ")";
    }
};

struct MoveItem : ItemCmd {
    using ItemCmd::ItemCmd;
    void apply(Model& m) const override {
        ItemM* item = findItem(m, ref);
        if (item == nullptr) {
            return;
        }
        // The bound keeps the right edge within the columns: with 12 columns and width 2 it is 10,
        // so a wanted 11 becomes 10. The outer max covers items wider than the grid, since
        // std::clamp requires the lower limit not to exceed the upper.
        const Wide bound = std::max(Wide{0}, Wide{columns} - item->w);
        const Wide x = std::clamp(Wide{a}, Wide{0}, bound);
        // Rows have no upper limit apart from the check that the bottom edge is representable, so
        // only negative values are corrected.
        place(m, *item, static_cast<qint64>(x), std::max<qint64>(0, b), item->w, item->h);
    }
    void exec(const Model&, Sut& sut) const override {
        sut.workspace.moveItem(sut.resolve(ref), a, b, columns);
    }
    void show(std::ostream& os) const override { showArgs(os, "moveItem"); }
};

struct ResizeItem : ItemCmd {
    using ItemCmd::ItemCmd;
    void apply(Model& m) const override {
        ItemM* item = findItem(m, ref);
        if (item == nullptr) {
            return;
        }
        // Width is limited to the columns from x onward: at x = 10 of 12 columns a wanted 5
        // becomes 2. An item at or beyond the last column would get a bound below 1, so the max
        // leaves it one cell.
        const Wide bound = std::max(Wide{1}, Wide{columns} - item->x);
        const Wide w = std::clamp(Wide{a}, Wide{1}, bound);
        place(m, *item, item->x, item->y, static_cast<qint64>(w), std::max<qint64>(1, b));
    }
    void exec(const Model&, Sut& sut) const override {
        sut.workspace.resizeItem(sut.resolve(ref), a, b, columns);
    }
    void show(std::ostream& os) const override { showArgs(os, "resizeItem"); }
};

struct SetActiveItem : Cmd {
    Ref ref;
    explicit SetActiveItem(const Model& m) : ref(genRef(tokensOf(m.items), m.nextToken)) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(ref.token < m.nextToken); }
    // As with tabs, the id is not matched against the items, so one that no item bears becomes
    // active and a state is installed.
    void apply(Model& m) const override {
        m.activeItem = ref;
        ++m.workspaceInstalls;
    }
    void exec(const Model&, Sut& sut) const override { sut.workspace.setActive(sut.resolve(ref)); }
    unsigned touches() const override { return 0; }
    void show(std::ostream& os) const override { os << "setActive(" << ref << ")"; }
};

}  // namespace

int main() {
    const bool ok = rc::check("random command sequences keep both models right", [] {
        // A new model and new controllers for each generated case. The two must start out in
        // agreement, because the first comparison comes only after the first command.
        const Model initial;
        Sut sut;
        // Builds each command from the current model if its constructor takes one. A type listed
        // three times is three times as likely, so 9 of the 23 entries add, move or resize items
        // and the grid becomes crowded enough for collisions.
        rc::state::check(
            initial, sut,
            rc::state::gen::execOneOfWithArgs<
                AddTab, SetActiveTab, CloseTab, RenameTab, DuplicateTab, Toggle, SetWidth, AddPanel,
                RemovePanel, RenamePanel, MovePanel, Split, ResetSplit, AddItem, AddItem, AddItem,
                MoveItem, MoveItem, MoveItem, ResizeItem, ResizeItem, ResizeItem, SetActiveItem>());
        // Every state ever installed still holds the values it had when it was made.
        checkHistory(sut);
    });
    // A nonzero exit code is how the test runner learns of a failure, as this program has its own
    // main and does not use QtTest.
    return ok ? 0 : 1;
}
