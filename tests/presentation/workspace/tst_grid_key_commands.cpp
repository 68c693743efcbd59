/*
 * Drives GridKeyCommands with a fixed board of six cards and checks which key combinations it
 * claims and what they do to the model. The data-driven run test installs the board in a fresh
 * controller, hands the command object a shown list, the active card's index in it, the indices in
 * view and a column count, then compares the controller's state before and after. Two further
 * tests let the shown list fall behind the model, since the command object gets the list and the
 * controller separately and the two can disagree.
 */
#include <QKeyCombination>
#include <QtTest>
#include <numeric>
#include <optional>
#include <vector>

#include "application/board_builder.h"
#include "application/seedable_workspace_controller.h"
#include "presentation/widgets/workspace/grid_key_commands.h"
#include "support/item_rect.h"

namespace {

using TestSupport::Rect;
using TestSupport::rectOf;

// Items a to f, in this order, on a view of 12 columns:
//
//          0 1 2 3 4 5 6 7 8 9 10 11
//     0        e e
//     1        e e
//     2        a a     b b
//     3        a a     b b      f  f
//     4
//     5              c
//     8    d d
//     9    d d
//
// From a, b and f are level with it to the right (b nearer), c is nearer than d below but d is
// level with it, e touches it above, and d is the only card wholly to its left.
const QList<std::pair<const char*, Rect>> kBoard = {
    {"a", {2, 2, 2, 2}}, {"b", {6, 2, 2, 2}}, {"c", {5, 5, 1, 1}},
    {"d", {0, 8, 2, 2}}, {"e", {2, 0, 2, 2}}, {"f", {10, 3, 2, 1}},
};
// Card f starts at column 10 and is 2 wide, so it ends exactly at this edge.
constexpr qint64 kColumns = 12;

// Keeps the order of kBoard, so a is at index 0; the tests that pass 0 as the active index depend
// on that. Each call makes new item objects.
std::vector<DockedItemPtr> boardItems() {
    std::vector<DockedItemPtr> items;
    for (const auto& [id, r] : kBoard) {
        items.push_back(std::make_shared<const DockedItem>(
            DockedItem{QString::fromLatin1(id), r.x, r.y, r.w, r.h, QString()}));
    }
    return items;
}

// Gives nullopt for an id not on the list. No card has an empty id, so the empty string that
// stands for "no active card" also ends up as no index.
std::optional<qsizetype> indexOf(const std::vector<DockedItemPtr>& items, const QString& id) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->id == id) {
            return static_cast<qsizetype>(i);
        }
    }
    return std::nullopt;
}

QKeyCombination keyPress(int key, int modifiers) {
    return QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key));
}

}  // namespace

// QtTest runs the private slots as tests and feeds a slot from the one named like it with _data
// added, so keys and keys_data, or run and run_data, must be renamed together.
class GridKeyCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void run_data();
    void run();
    void keyRepeatsStepFromTheModelNotFromTheShownList();
    void aShownListThatNoLongerMatchesTheModelMovesNothing();
};

void GridKeyCommandsTest::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("claimed");
    const auto row = [](const char* name, int key, int modifiers, bool claimed) {
        QTest::newRow(name) << key << modifiers << claimed;
    };
    row("Left", Qt::Key_Left, Qt::NoModifier, true);
    row("Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, true);
    row("Shift+Up", Qt::Key_Up, Qt::ShiftModifier, true);
    row("keypad Down", Qt::Key_Down, Qt::KeypadModifier, true);
    row("keypad Ctrl+Left", Qt::Key_Left, Qt::KeypadModifier | Qt::ControlModifier, true);
    row("Alt+Left", Qt::Key_Left, Qt::AltModifier, false);
    row("Meta+Right", Qt::Key_Right, Qt::MetaModifier, false);
    row("Ctrl+Shift+Up", Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, false);
    row("Home", Qt::Key_Home, Qt::NoModifier, false);
    row("Page Down", Qt::Key_PageDown, Qt::NoModifier, false);
    row("Space", Qt::Key_Space, Qt::NoModifier, false);
}

void GridKeyCommandsTest::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, claimed);
    const QKeyCombination keys = keyPress(key, modifiers);
    // The grid's actions are made from keys(); a keypad arrow reaches them because Qt's shortcut
    // map tries a key again without the keypad modifier.
    const QKeyCombination plain(keys.keyboardModifiers() & ~Qt::KeypadModifier, keys.key());
    QCOMPARE(GridKeyCommands::keys().contains(plain), claimed);
}

void GridKeyCommandsTest::run_data() {
    QTest::addColumn<QString>("active");     // empty: no active card
    QTest::addColumn<QString>("outOfView");  // the cards not on a visible cell
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expectedActive");
    QTest::addColumn<QString>("changed");  // the card whose rectangle is `to` after the key
    QTest::addColumn<Rect>("to");
    // A row that leaves out the last two arguments expects all cards to keep their rectangles: an
    // empty id matches no card, so `to` is not used.
    const auto row = [](const char* name, const char* active, const char* outOfView, qint64 columns,
                        int key, int modifiers, const char* expectedActive,
                        const char* changed = "", Rect to = {}) {
        QTest::newRow(name) << QString::fromLatin1(active) << QString::fromLatin1(outOfView)
                            << columns << key << modifiers << QString::fromLatin1(expectedActive)
                            << QString::fromLatin1(changed) << to;
    };
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int keypad = Qt::KeypadModifier;
    const int none = Qt::NoModifier;

    // Ctrl+arrows: the neighbour, level cards first, then the nearest along the way.
    row("Ctrl+Right: the nearest level card", "a", "", kColumns, Qt::Key_Right, ctrl, "b");
    // With b hidden, c at column 5 is nearer than f at column 10. But a covers rows 2 and 3, which
    // takes in f's row 3 and not c's row 5, so f wins.
    row("Ctrl+Right: a far level card before a near one below", "a", "b", kColumns, Qt::Key_Right,
        ctrl, "f");
    // c starts at row 5 and d at row 8, yet d is expected. a runs from column edge 2 to 4 and d
    // from 0 to 2, so sharing edge 2 is enough to count as level; c, from 5 to 6, shares none.
    row("Ctrl+Down: a level card before a nearer one", "a", "", kColumns, Qt::Key_Down, ctrl, "d");
    row("Ctrl+Up: a card touching it", "a", "", kColumns, Qt::Key_Up, ctrl, "e");
    row("Ctrl+Left: the only card wholly that way", "a", "", kColumns, Qt::Key_Left, ctrl, "d");
    row("Ctrl+Left: nothing that way", "d", "", kColumns, Qt::Key_Left, ctrl, "d");
    row("Ctrl+Right: nothing that way", "f", "", kColumns, Qt::Key_Right, ctrl, "f");
    row("Ctrl+Right: the one that way is out of view", "b", "f", kColumns, Qt::Key_Right, ctrl,
        "b");
    row("keypad Ctrl+Right", "a", "", kColumns, Qt::Key_Right, ctrl | keypad, "b");
    // e is at row 0 and a at row 2, so e comes first here although a is first in the list. The
    // arrow's direction plays no part.
    row("no active card: the first in reading order", "", "", kColumns, Qt::Key_Down, ctrl, "e");
    row("no active card: the first in view in reading order", "", "e", kColumns, Qt::Key_Up, ctrl,
        "a");
    row("nothing in view", "a", "abcdef", kColumns, Qt::Key_Right, ctrl, "a");

    // Arrows move the active card one cell; Shift+arrows resize it by one cell.
    row("Right", "a", "", kColumns, Qt::Key_Right, none, "a", "a", {3, 2, 2, 2});
    row("Left", "a", "", kColumns, Qt::Key_Left, none, "a", "a", {1, 2, 2, 2});
    row("Down", "a", "", kColumns, Qt::Key_Down, none, "a", "a", {2, 3, 2, 2});
    // One cell up, a would cover rows 1 and 2 of columns 2 and 3, and e already holds row 1 there.
    row("Up onto another card is refused", "a", "", kColumns, Qt::Key_Up, none, "a");
    row("keypad Right", "a", "", kColumns, Qt::Key_Right, keypad, "a", "a", {3, 2, 2, 2});
    row("Shift+Right", "a", "", kColumns, Qt::Key_Right, shift, "a", "a", {2, 2, 3, 2});
    row("Shift+Left", "a", "", kColumns, Qt::Key_Left, shift, "a", "a", {2, 2, 1, 2});
    row("Shift+Down", "a", "", kColumns, Qt::Key_Down, shift, "a", "a", {2, 2, 2, 3});
    row("Shift+Up", "a", "", kColumns, Qt::Key_Up, shift, "a", "a", {2, 2, 2, 1});
    // b ends at column edge 8, so one step right ends at 9, which 9 columns still hold. In the
    // next two rows the limit is 8 and b must keep its rectangle, whether moved or widened.
    row("Right within the visible columns", "b", "", 9, Qt::Key_Right, none, "b", "b",
        {7, 2, 2, 2});
    row("Right at the last visible column", "b", "", 8, Qt::Key_Right, none, "b", "b",
        {6, 2, 2, 2});
    row("Shift+Right at the last visible column", "b", "", 8, Qt::Key_Right, shift, "b", "b",
        {6, 2, 2, 2});
    row("no active card", "", "", kColumns, Qt::Key_Right, none, "");
    row("Alt+Right is not the grid's", "a", "", kColumns, Qt::Key_Right, Qt::AltModifier, "a");
    row("Ctrl+Shift+Right is not the grid's", "a", "", kColumns, Qt::Key_Right, ctrl | shift, "a");
}

void GridKeyCommandsTest::run() {
    QFETCH(QString, active);
    QFETCH(QString, outOfView);
    QFETCH(qint64, columns);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expectedActive);
    QFETCH(QString, changed);
    QFETCH(Rect, to);

    SeedableWorkspaceController controller;
    controller.install(BoardBuilder::state(
        boardItems(), active.isEmpty() ? std::nullopt : std::optional<QString>(active)));
    // Taken after install and before the key, so that a refused key can be checked against the
    // whole state and not just the rectangles.
    const auto before = controller.state();
    const std::vector<DockedItemPtr> shown = *before->items;
    std::vector<qsizetype> visible;
    for (qsizetype i = 0; i < static_cast<qsizetype>(shown.size()); ++i) {
        // This is a substring test, which works because ids are single letters: "abcdef" hides the
        // whole board and an empty string hides nothing.
        if (!outOfView.contains(shown[static_cast<size_t>(i)]->id)) {
            visible.push_back(i);
        }
    }

    GridKeyCommands keys(controller);
    // The keypad modifier is passed on as it is, unlike in the keys test, so run itself has to
    // accept it.
    keys.run(keyPress(key, modifiers), shown, indexOf(shown, active), visible, columns);

    const auto& after = *controller.state();
    QCOMPARE(after.activeItemId.value_or(QString()), expectedActive);
    for (const auto& item : *after.items) {
        // Cards are matched by id, so the check doesn't depend on the order of the list after the
        // key.
        const auto original = indexOf(shown, item->id);
        QVERIFY(original);
        QCOMPARE(rectOf(*item),
                 item->id == changed ? to : rectOf(*shown[static_cast<size_t>(*original)]));
    }
    // Holds for refused and ignored keys. A Ctrl+arrow that changes the active card must change
    // the state, and rows that name a card in `changed` are checked by rectangle alone, even where
    // that rectangle is the old one.
    if (changed.isEmpty() && expectedActive == active) {
        QCOMPARE(controller.state(), before);
    }
}

// Keys may repeat faster than the view rebuilds: each press steps from where the model holds
// the card, not from where the view last showed it.
void GridKeyCommandsTest::keyRepeatsStepFromTheModelNotFromTheShownList() {
    SeedableWorkspaceController controller;
    controller.install(BoardBuilder::state(boardItems(), QStringLiteral("a")));
    const std::vector<DockedItemPtr> shown = *controller.state()->items;
    std::vector<qsizetype> visible(shown.size());
    std::iota(visible.begin(), visible.end(), 0);

    GridKeyCommands keys(controller);
    for (int press = 0; press < 2; ++press) {
        // The shown list and index 0 stay as they were before the first press. Stepping from that
        // list, the second press would put a at column 3 again instead of 4.
        keys.run(keyPress(Qt::Key_Right, Qt::NoModifier), shown, 0, visible, kColumns);
    }
    keys.run(keyPress(Qt::Key_Down, Qt::ShiftModifier), shown, 0, visible, kColumns);
    // Column 2 goes to 3 and then 4, and height 2 to 3. The card then covers columns 4 and 5 and
    // rows 2 to 4, just clear of b at column 6 and c at row 5, so no step is refused for an
    // overlap.
    QCOMPARE(rectOf(*controller.state()->items->front()), (Rect{4, 2, 2, 3}));
}

void GridKeyCommandsTest::aShownListThatNoLongerMatchesTheModelMovesNothing() {
    SeedableWorkspaceController controller;
    const std::vector<DockedItemPtr> shown = boardItems();
    std::vector<qsizetype> visible(shown.size());
    std::iota(visible.begin(), visible.end(), 0);
    // One command object serves all the models installed below, so it has to look at the
    // controller's current state at the time of the key.
    GridKeyCommands keys(controller);

    // The model holds other cards at the active card's place, or fewer cards than shown.
    const std::vector<std::vector<DockedItemPtr>> models = {
        {shown[1], shown[0]},
        {shown[1]},
        {},
    };
    for (const auto& items : models) {
        controller.install(BoardBuilder::state(items, QStringLiteral("a")));
        const auto before = controller.state();
        // Both a move and a resize are tried, as either could otherwise change the wrong card.
        keys.run(keyPress(Qt::Key_Right, Qt::NoModifier), shown, 0, visible, kColumns);
        keys.run(keyPress(Qt::Key_Right, Qt::ShiftModifier), shown, 0, visible, kColumns);
        QCOMPARE(controller.state(), before);
    }
}

// Runs without a GUI application object, so tests added here can't create widgets. The moc include
// below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(GridKeyCommandsTest)
#include "tst_grid_key_commands.moc"
