/*
 * Drives the left sidebar through real mouse, key and accessibility events and checks what comes
 * out of it. OpenLeft shows a harness window with the sidebar open and finds rows, buttons and the
 * title editor by object name. A test acts on these widgets, compares the calls recorded in the
 * harness log, then lets the window settle and compares the rows on screen with the state. The log
 * is mostly read before settling, because requests must go out during the event itself, while the
 * rows are rebuilt afterwards. Lookups by id therefore have to be repeated after a rebuild.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <limits>

#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/panel_row_p.h"
#include "sidebar_harness.h"

namespace {

// A window with the left sidebar open on the initial panels: search, open items, file history.
struct OpenLeft {
    SidebarHarness h;
    // Initialised from h, so it must stay declared after it: members are set up in the order of
    // their declaration.
    ResizableSidebar* sidebar = h.sidebar(SidebarSide::left);

    // Must succeed before the other helpers are used. It waits for an active window because
    // widgets get keyboard focus only in one, and many tests check the focus. The result is false
    // when the window never becomes active or the sidebar has no panel after the toggle.
    bool start() {
        h.show();
        if (!QTest::qWaitForWindowActive(&h)) {
            return false;
        }
        h.controller().toggleLeftSidebar();
        TestSupport::settle();
        return sidebar->panel() != nullptr;
    }

    // Reads the state, not the widgets, so it gives the new order as soon as the state has
    // changed, even before the rows follow. An id that is needed after a move or a delete has to
    // be fetched beforehand.
    QString id(qsizetype index) const {
        return h.state().leftSidebarItems->at(static_cast<std::size_t>(index))->id;
    }

    QStringList ids() const {
        QStringList list;
        for (const SidebarItemPtr& item : *h.state().leftSidebarItems) {
            list << item->id;
        }
        return list;
    }

    // The rows as they stand on screen, top to bottom.
    QList<QWidget*> rows() const {
        QList<QWidget*> list;
        // findChildren returns rows in the order of the object tree, which says nothing about
        // their place on screen. Hidden rows are left out, and the sort by y below gives the
        // visible order.
        for (QWidget* row : sidebar->findChildren<QWidget*>(QStringLiteral("panelRow"))) {
            if (row->isVisible()) {
                list << row;
            }
        }
        std::sort(list.begin(), list.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return list;
    }

    QStringList rowIds() const {
        QStringList list;
        for (QWidget* row : rows()) {
            list << static_cast<PanelRow*>(row)->id();
        }
        return list;
    }

    // Returns null when no visible row has the id. The helpers button and label use the result
    // directly, so they may be called only for a panel that is on screen.
    QWidget* row(const QString& panelId) const {
        for (QWidget* r : rows()) {
            if (static_cast<PanelRow*>(r)->id() == panelId) {
                return r;
            }
        }
        return nullptr;
    }

    QToolButton* button(const QString& panelId, const char* name) const {
        return row(panelId)->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // The lookup does not ask for visibility, so it also finds an editor that is hidden after an
    // edit. Tests check isVisible or editingId to learn whether an edit is open.
    QLineEdit* editor() const {
        return sidebar->findChild<QLineEdit*>(QStringLiteral("titleEditor"));
    }

    QString label(const QString& panelId) const { return row(panelId)->accessibleName(); }

    // The gap between rows that the drop line marks, as a user reads it off the screen: 0 above
    // the first row, n below the last; -1 when the line lies in no gap.
    int dropGap(const QWidget* indicator) const {
        const QList<QWidget*> shown = rows();
        const int y = indicator->mapToGlobal(indicator->rect().center()).y();
        for (qsizetype gap = 0; gap <= shown.size(); ++gap) {
            // A gap reaches from the middle of the row above to the middle of the row below, so
            // the line need not lie exactly between the edges. With row middles at 20, 60 and 100,
            // a line at 40 is in gap 1 and a line at 110 in gap 3. A line exactly on a middle
            // belongs to no gap. The numeric limits leave the first and the last gap open to the
            // outside.
            const int above = gap == 0 ? std::numeric_limits<int>::min()
                                       : shown[gap - 1]->mapToGlobal(QPoint(0, 0)).y() +
                                             shown[gap - 1]->height() / 2;
            const int below = gap == shown.size() ? std::numeric_limits<int>::max()
                                                  : shown[gap]->mapToGlobal(QPoint(0, 0)).y() +
                                                        shown[gap]->height() / 2;
            if (y > above && y < below) {
                return static_cast<int>(gap);
            }
        }
        return -1;
    }
};

}  // namespace

// The test methods build their own OpenLeft on the stack, so the window, the state and the log
// last for one data row and nothing carries over to the next.
class TstSidebarPanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SidebarHarness::initTestCase(); }

    void cardsShowLabelSubtitleAndControls() {
        OpenLeft f;
        QVERIFY(f.start());
        // The baseline for the checks below: the rows on screen stand in the order of the state.
        QCOMPARE(f.rowIds(), f.ids());
        const QStringList initial{QStringLiteral("検索"), QStringLiteral("開いている項目"),
                                  QStringLiteral("ファイル履歴")};
        for (qsizetype i = 0; i < 3; ++i) {
            QWidget* row = f.row(f.id(i));
            QCOMPARE(row->accessibleName(), initial[i]);
            QCOMPARE(row->findChild<QWidget*>(QStringLiteral("panelTitle"))->accessibleName(),
                     initial[i]);
            // The subtitle carries only the last four characters of the id, and it names the kind
            // even where the title is the same text.
            QCOMPARE(row->findChild<QWidget*>(QStringLiteral("panelSubtitle"))->accessibleName(),
                     QStringLiteral("type: ") + initial[i] + QStringLiteral(" / id: ") +
                         f.id(i).right(4));
            QToolButton* edit = f.button(f.id(i), "editButton");
            QToolButton* remove = f.button(f.id(i), "deleteButton");
            QCOMPARE(edit->toolTip(), QStringLiteral("リネーム"));
            // The tooltip is the bare action, the accessible name adds the panel's label. A
            // listener who hears only the button can so tell the rows apart.
            QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name),
                     QStringLiteral("リネーム ") + initial[i]);
            QVERIFY(SidebarHarness::showsIcon(edit, QStringLiteral("edit")));
            QCOMPARE(edit->iconSize(), QSize(18, 18));
            QCOMPARE(remove->toolTip(), QStringLiteral("削除"));
            QCOMPARE(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Name),
                     QStringLiteral("削除 ") + initial[i]);
            QVERIFY(SidebarHarness::showsIcon(remove, QStringLiteral("close")));
            QCOMPARE(remove->iconSize(), QSize(18, 18));
            QVERIFY(row->findChild<QWidget*>(QStringLiteral("dragHandle"))->isVisible());
            // Trailing controls, left to right: edit, delete, handle.
            QVERIFY(edit->x() < remove->x());
            QVERIFY(remove->x() < row->findChild<QWidget*>(QStringLiteral("dragHandle"))->x());
        }

        // A second search numbers both; moving the second above the first swaps the numbers.
        f.h.controller().addLeftSidebarItem(SidebarSectionType::search);
        TestSupport::settle();
        // The new panel was appended behind the three initial ones, so it has index 3. Both ids
        // are taken now because the move below changes the indexes.
        const QString first = f.id(0);
        const QString second = f.id(3);
        QCOMPARE(f.label(first), QStringLiteral("検索 (1)"));
        QCOMPARE(f.label(second), QStringLiteral("検索 (2)"));
        f.h.controller().moveLeftSidebarItem(3, 0);
        TestSupport::settle();
        // The numbers follow the place in the list, not the age of the panel: the panel added
        // later now stands first and takes (1).
        QCOMPARE(f.rowIds(), f.ids());
        QCOMPARE(f.label(second), QStringLiteral("検索 (1)"));
        QCOMPARE(f.label(first), QStringLiteral("検索 (2)"));
        // A custom title shows trimmed and still takes its number.
        f.h.controller().renameLeftSidebarItem(second, QStringLiteral("  メモ  "));
        TestSupport::settle();
        QCOMPARE(f.label(second), QStringLiteral("メモ"));
        QCOMPARE(f.label(first), QStringLiteral("検索 (2)"));
    }

    // A null storedTitle means that no title is set before the edit, so the panel starts with its
    // automatic label. The typed text is what must be sent, and the label is what the row must
    // show afterwards.
    void renameCommitsWithEnter_data() {
        QTest::addColumn<bool>("byEditButton");
        QTest::addColumn<QString>("storedTitle");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::newRow("double click, automatic label: empty editor")
            << false << QString() << QStringLiteral("  Notes  ") << QStringLiteral("Notes");
        QTest::newRow("edit button, custom title: typing replaces it")
            << true << QStringLiteral("Memo") << QStringLiteral("Plan") << QStringLiteral("Plan");
        // Typing nothing after the clearing sends an empty title, and the row goes back to the
        // automatic label.
        QTest::newRow("custom title cleared: automatic label again")
            << true << QStringLiteral("Memo") << QString() << QStringLiteral("検索");
    }

    void renameCommitsWithEnter() {
        QFETCH(bool, byEditButton);
        QFETCH(QString, storedTitle);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        OpenLeft f;
        QVERIFY(f.start());
        const QString id = f.id(0);
        // Null, not empty, decides here: only the rows that give a title rename the panel first.
        if (!storedTitle.isNull()) {
            f.h.controller().renameLeftSidebarItem(id, storedTitle);
            TestSupport::settle();
        }
        // The checks below compare the whole log, so it has to start empty right before the edit.
        f.h.log.clear();

        if (byEditButton) {
            QTest::mouseClick(f.button(id, "editButton"), Qt::LeftButton);
        } else {
            QTest::mouseDClick(f.row(id), Qt::LeftButton);
        }
        QCOMPARE(f.sidebar->panel()->editingId(), id);
        QLineEdit* editor = f.editor();
        QVERIFY(editor->isVisible());
        QVERIFY(f.row(id)->isAncestorOf(editor));
        QCOMPARE(editor->placeholderText(), QStringLiteral("タイトル（空で自動名に戻す）"));
        // The editor starts from the stored title and not from the label on the row. A panel with
        // an automatic label therefore opens an empty editor, and the placeholder explains what
        // empty means. QString compares null and empty as equal, so the check also holds without a
        // stored title.
        QCOMPARE(editor->text(), storedTitle);
        // The whole title is selected, so that the first key typed replaces it.
        QCOMPARE(editor->selectedText(), storedTitle);
        // The focus comes after the next frame.
        QTRY_VERIFY(editor->hasFocus());

        // One Backspace removes the selected title at once. The row that types nothing needs it,
        // since otherwise the old title would be committed again.
        if (!storedTitle.isEmpty()) {
            QTest::keyClick(editor, Qt::Key_Backspace);
        }
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The request carries the text as typed, with the spaces of "  Notes  ". Only the label,
        // checked further down, is trimmed to "Notes".
        QCOMPARE(h(f).log, QStringList{QStringLiteral("renameLeft(%1,%2)").arg(id, typed)});
        QCOMPARE(f.sidebar->panel()->editingId(), std::nullopt);
        QVERIFY(!editor->isVisible());
        TestSupport::settle();
        QCOMPARE(f.label(id), label);
        // Still one entry after settling: hiding the editor and losing its focus must not commit a
        // second time.
        QCOMPARE(h(f).log.size(), 1);
    }

    // Escape ends the edit on its key-down only, and the key goes on to the window.
    void escapeCancels() {
        OpenLeft f;
        QVERIFY(f.start());
        const QString id = f.id(1);
        QTest::mouseClick(f.button(id, "editButton"), Qt::LeftButton);
        QLineEdit* editor = f.editor();
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, QStringLiteral("abc"));

        // A release without its press, as when the press was handled elsewhere, must leave the
        // edit open.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(editor, &release);
        // The last argument marks the press as an auto-repeat. A key that is merely held down must
        // not end the edit either.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(editor, &repeat);
        QCOMPARE(f.sidebar->panel()->editingId(), id);

        // The events sent above may have left entries here, so the list is emptied to count only
        // the real Escape.
        f.h.keysSeen.clear();
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(f.sidebar->panel()->editingId(), std::nullopt);
        QVERIFY(!editor->isVisible());
        QCOMPARE(f.h.keysSeen, QList<int>{Qt::Key_Escape});
        TestSupport::settle();
        // Checked after settling, so that a commit caused late by the closing editor would be
        // caught too.
        QVERIFY(f.h.log.isEmpty());
        QCOMPARE(f.label(id), QStringLiteral("開いている項目"));

        // The next edit starts from the stored title, not from the text left behind.
        QTest::mouseDClick(f.row(id), Qt::LeftButton);
        QCOMPARE(f.editor()->text(), QString());
    }

    // The edit is on row 0 with "x" typed. The table gives the complete log after a click on the
    // target, in order, and the index of the row that is being edited then.
    void pressOutsideCommits_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("stillEditing");
        // In the calls, A and B stand for the ids of rows 0 and 1; -1: no edit afterwards.
        QTest::newRow("another row's delete button")
            << QStringLiteral("deleteB")
            << QStringList{QStringLiteral("renameLeft(A,x)"), QStringLiteral("removeLeft(B)")}
            << -1;
        // The rename has to come first: after the removal there would be no panel left to take the
        // title.
        QTest::newRow("its own delete button: commits, then removes")
            << QStringLiteral("deleteA")
            << QStringList{QStringLiteral("renameLeft(A,x)"), QStringLiteral("removeLeft(A)")}
            << -1;
        // The click ends one edit and starts the next, so the index is 1 and not -1.
        QTest::newRow("another row's edit button: one editor at a time")
            << QStringLiteral("editB") << QStringList{QStringLiteral("renameLeft(A,x)")} << 1;
        QTest::newRow("another row")
            << QStringLiteral("rowB") << QStringList{QStringLiteral("renameLeft(A,x)")} << -1;
        QTest::newRow("the header")
            << QStringLiteral("header") << QStringList{QStringLiteral("renameLeft(A,x)")} << -1;
        // The only target that commits nothing: the click belongs to the open edit, and row 0
        // stays in it.
        QTest::newRow("inside the editor") << QStringLiteral("editor") << QStringList{} << 0;
    }

    void pressOutsideCommits() {
        QFETCH(QString, target);
        QFETCH(QStringList, calls);
        QFETCH(int, stillEditing);
        OpenLeft f;
        QVERIFY(f.start());
        const QString a = f.id(0);
        const QString b = f.id(1);
        QTest::mouseClick(f.button(a, "editButton"), Qt::LeftButton);
        QTRY_VERIFY(f.editor()->hasFocus());
        QTest::keyClicks(f.editor(), QStringLiteral("x"));
        // Opening the editor and typing are not part of what is checked, so the log starts with
        // the click.
        f.h.log.clear();

        QWidget* widget = nullptr;
        // A default point makes QTest click the centre of the widget, which suits the buttons and
        // the editor. Only the row and the header set a point of their own.
        QPoint at;
        if (target == QLatin1String("deleteB")) {
            widget = f.button(b, "deleteButton");
        } else if (target == QLatin1String("deleteA")) {
            widget = f.button(a, "deleteButton");
        } else if (target == QLatin1String("editB")) {
            widget = f.button(b, "editButton");
        } else if (target == QLatin1String("rowB")) {
            widget = f.row(b);
            // Close to the left edge, away from the edit and delete buttons and the handle, which
            // stand at the trailing end of the row.
            at = QPoint(4, widget->height() / 2);
        } else if (target == QLatin1String("header")) {
            widget = f.sidebar->findChild<QWidget*>(QStringLiteral("sidebarHeader"));
            at = widget->rect().center();
        } else {
            widget = f.editor();
        }
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);

        QStringList expected;
        // The opening bracket is part of the pattern, so only a placeholder in first position is
        // replaced: "renameLeft(A,x)" becomes "renameLeft(" followed by the id of row 0 and ",x)".
        // The loop works on a copy because replace changes the string in place.
        for (QString call : calls) {
            expected << call.replace(QLatin1String("(A"), QStringLiteral("(") + a)
                            .replace(QLatin1String("(B"), QStringLiteral("(") + b);
        }
        // Compared before settling: both the commit and the button's own request must go out
        // during the click.
        QCOMPARE(f.h.log, expected);
        const std::optional<QString> editing = f.sidebar->panel()->editingId();
        QCOMPARE(editing,
                 stillEditing < 0 ? std::nullopt : std::optional<QString>(f.id(stillEditing)));
        TestSupport::settle();
        QCOMPARE(f.rowIds(), f.ids());
    }

    // The drop position counts gaps with the dragged row still in the list, while the move request
    // counts places after it was taken out. The order column lists the old indexes in their new
    // order.
    void dragReorders_data() {
        QTest::addColumn<int>("from");
        // The drop position in the list before the row is taken out; -1: far below the list.
        QTest::addColumn<int>("dropAt");
        QTest::addColumn<bool>("byHandle");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QList<int>>("order");
        // Gap 3 lies below the last row. Taking out row 0 shifts the gaps under it up by one, so
        // the target is 3 - 1 = 2, and the rows 0, 1, 2 end as 1, 2, 0.
        QTest::newRow("first below the last: (0,3) moves (0,2)")
            << 0 << 3 << false << QStringLiteral("moveLeft(0,2)") << QList<int>{1, 2, 0};
        // A drop above the row's old place needs no correction, because the gaps above it do not
        // shift: 0 stays 0.
        QTest::newRow("last above the first: (2,0) moves (2,0)")
            << 2 << 0 << false << QStringLiteral("moveLeft(2,0)") << QList<int>{2, 0, 1};
        QTest::newRow("one place lower: (0,2) moves (0,1)")
            << 0 << 2 << false << QStringLiteral("moveLeft(0,1)") << QList<int>{1, 0, 2};
        // The gaps 1 and 2 both touch row 1. Gap 1 is not below the row and stays 1, gap 2 becomes
        // 2 - 1 = 1. Either way the request is sent and leaves the order as it was.
        QTest::newRow("just above itself: (1,1) moves (1,1)")
            << 1 << 1 << false << QStringLiteral("moveLeft(1,1)") << QList<int>{0, 1, 2};
        QTest::newRow("just below itself: (1,2) moves (1,1)")
            << 1 << 2 << false << QStringLiteral("moveLeft(1,1)") << QList<int>{0, 1, 2};
        QTest::newRow("picked up by the handle")
            << 0 << 3 << true << QStringLiteral("moveLeft(0,2)") << QList<int>{1, 2, 0};
        // A point below the list counts as the last gap, 3, which again becomes 2. An uncorrected
        // 3 would be outside the list of three.
        QTest::newRow("released far below the list: still in range")
            << 0 << -1 << false << QStringLiteral("moveLeft(0,2)") << QList<int>{1, 2, 0};
    }

    void dragReorders() {
        QFETCH(int, from);
        QFETCH(int, dropAt);
        QFETCH(bool, byHandle);
        QFETCH(QString, move);
        QFETCH(QList<int>, order);
        OpenLeft f;
        QVERIFY(f.start());
        const QStringList before = f.ids();
        const QList<QWidget*> rows = f.rows();
        QWidget* row = rows[from];
        QWidget* grip = byHandle ? row->findChild<QWidget*>(QStringLiteral("dragHandle")) : row;
        // Points are kept in global coordinates and mapped into the row only when an event is
        // sent, since positions of several rows are compared and mouse events want those of their
        // widget.
        const QPoint press = grip->mapToGlobal(grip->rect().center());

        const auto globalRect = [](QWidget* w) {
            return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        };
        QPoint target;
        const int x = press.x();
        if (dropAt < 0) {
            target = QPoint(x, globalRect(rows.last()).bottom() + 400);
        } else if (dropAt == 0) {
            // Two pixels inside the first row is still above its middle, so the drop belongs in
            // front of it. The last row is handled the same way from its lower edge.
            target = QPoint(x, globalRect(rows.first()).top() + 2);
        } else if (dropAt == rows.size()) {
            target = QPoint(x, globalRect(rows.last()).bottom() - 2);
        } else {
            // Aims halfway between the two neighbours. If the upper row ends at 99 and the lower
            // one starts at 108, the target is (99 + 108) / 2 = 103 in whole pixels.
            const int gapTop = globalRect(rows[dropAt - 1]).bottom();
            const int gapBottom = globalRect(rows[dropAt]).top();
            target = QPoint(x, (gapTop + gapBottom) / 2);
        }

        // Through the row: the press lands on the handle and goes on to its row.
        QTest::mousePress(row, Qt::LeftButton, {}, row->mapFromGlobal(press));
        // A short first step and then the jump to the target, like a hand that starts to pull. The
        // step goes up only for the drop above the first row; elsewhere it goes down, even where
        // the target lies above the row's middle.
        QTest::mouseMove(row, row->mapFromGlobal(press + QPoint(0, dropAt == 0 ? -12 : 12)));
        QTest::mouseMove(row, row->mapFromGlobal(target));
        QWidget* indicator = f.sidebar->findChild<QWidget*>(QStringLiteral("dropIndicator"));
        QVERIFY(indicator->isVisible());
        // Checks the line as drawn, apart from the request that follows. Far below the three rows
        // it must show the last gap, 3.
        QCOMPARE(f.dropGap(indicator), dropAt < 0 ? 3 : dropAt);
        QTest::mouseRelease(row, Qt::LeftButton, {}, row->mapFromGlobal(target));
        QVERIFY(!indicator->isVisible());
        // Exactly one request, sent by the release and not by the moves before it.
        QCOMPARE(f.h.log, QStringList{move});
        TestSupport::settle();

        QStringList expected;
        for (const int index : order) {
            expected << before[index];
        }
        QCOMPARE(f.ids(), expected);
        // State and screen are both checked: the move must have reached the state, and the rows
        // must have followed it.
        QCOMPARE(f.rowIds(), expected);
    }

    void tapIsNotADrag() {
        OpenLeft f;
        QVERIFY(f.start());
        QWidget* row = f.rows().first();
        QTest::mousePress(row, Qt::LeftButton, {}, QPoint(6, 20));
        // The pointer slips by 2 and 3 pixels, far less than the 12 pixels with which the drag
        // tests begin. Such a press counts as a tap and sends no move.
        QTest::mouseMove(row, QPoint(8, 23));
        QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(8, 23));
        QVERIFY(f.h.log.isEmpty());
    }

    void deleteRemovesAtOnce() {
        OpenLeft f;
        QVERIFY(f.start());
        const QStringList ids = f.ids();
        // QPointer turns null when the row is destroyed, so the comparison below proves that the
        // neighbour of a deleted row was kept and not built anew.
        QPointer<QWidget> kept = f.row(ids[0]);
        QTest::mouseClick(f.button(ids[1], "deleteButton"), Qt::LeftButton);
        // One click is enough: the request goes out at once, with no question in between.
        QCOMPARE(f.h.log, QStringList{QStringLiteral("removeLeft(%1)").arg(ids[1])});
        TestSupport::settle();
        QCOMPARE(f.rowIds(), (QStringList{ids[0], ids[2]}));
        QCOMPARE(kept.data(), f.row(ids[0]));

        // Settling after each click matters, since the next button is looked up among the rows
        // that are then on screen.
        for (const QString& id : {ids[0], ids[2]}) {
            QTest::mouseClick(f.button(id, "deleteButton"), Qt::LeftButton);
            TestSupport::settle();
        }
        QVERIFY(f.rows().isEmpty());
        // An empty list is a valid state. The header and the panel have to stay visible, so that a
        // new panel can still be added.
        QVERIFY(f.h.state().leftSidebarItems->empty());
        QVERIFY(f.sidebar->findChild<QWidget*>(QStringLiteral("sidebarHeader"))->isVisible());
        QVERIFY(f.sidebar->panel()->isVisible());
    }

    // Rows are keyed by id: rebuilds after a rename, a move and an addition keep every row, the
    // open editor with its text, and its focus.
    void editorAndRowsSurviveRebuilds() {
        OpenLeft f;
        QVERIFY(f.start());
        const QStringList ids = f.ids();
        // The pointers are guarded, so a row destroyed by a rebuild reads as null below instead of
        // dangling.
        QHash<QString, QPointer<QWidget>> rows;
        for (const QString& id : ids) {
            rows.insert(id, f.row(id));
        }
        QTest::mouseClick(f.button(ids[1], "editButton"), Qt::LeftButton);
        QLineEdit* editor = f.editor();
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, QStringLiteral("abc"));

        // Three different changes, each settled by itself so that it causes its own rebuild while
        // the editor is open. None of them touches the title being edited.
        f.h.controller().renameLeftSidebarItem(ids[0], QStringLiteral("Other"));
        TestSupport::settle();
        f.h.controller().moveLeftSidebarItem(1, 2);
        TestSupport::settle();
        f.h.controller().addLeftSidebarItem(SidebarSectionType::tagList);
        TestSupport::settle();

        QCOMPARE(f.rowIds(), f.ids());
        // Moving index 1 to 2 gives the old rows 0, 2, 1. The added panel stands behind them at
        // index 3 and is cut off by mid.
        QCOMPARE(f.rowIds().mid(0, 3), (QStringList{ids[0], ids[2], ids[1]}));
        for (const QString& id : ids) {
            // Tested before the comparison, because a null pointer here says plainly that the row
            // was destroyed.
            QVERIFY(rows.value(id));
            QCOMPARE(rows.value(id).data(), f.row(id));
        }
        QCOMPARE(f.label(ids[0]), QStringLiteral("Other"));
        QCOMPARE(f.sidebar->panel()->editingId(), ids[1]);
        QVERIFY(f.row(ids[1])->isAncestorOf(editor));
        QCOMPARE(editor->text(), QStringLiteral("abc"));
        QVERIFY(editor->hasFocus());

        f.h.log.clear();
        QTest::keyClick(editor, Qt::Key_Return);
        // The commit goes to the panel whose edit was opened, although it now stands at index 2
        // and not 1. The edit is tied to the id, not to the place.
        QCOMPARE(f.h.log, QStringList{QStringLiteral("renameLeft(%1,abc)").arg(ids[1])});
    }

    // The same with a thousand panels: a rename and a move recreate no row.
    void thousandRowsAreReused() {
        OpenLeft f;
        QVERIFY(f.start());
        // 997 new panels and the three initial ones make 1000. The remainder keeps the index
        // within the first twelve section types, so the kinds repeat.
        for (int i = 0; i < 997; ++i) {
            f.h.controller().addLeftSidebarItem(
                kAllSidebarSectionTypes.at(static_cast<std::size_t>(i % 12)));
        }
        TestSupport::settle();
        QHash<QString, QWidget*> rows;
        // Searches the object tree directly, without the visibility filter of rows, because the
        // count has to include each row that exists.
        for (QWidget* row : f.sidebar->findChildren<QWidget*>(QStringLiteral("panelRow"))) {
            rows.insert(static_cast<PanelRow*>(row)->id(), row);
        }
        QCOMPARE(rows.size(), 1000);

        // The id is kept because the index does not last: moving the first panel to the end shifts
        // this one from 500 to 499.
        const QString renamed = f.id(500);
        f.h.controller().renameLeftSidebarItem(renamed, QStringLiteral("Renamed"));
        f.h.controller().moveLeftSidebarItem(0, 999);
        TestSupport::settle();

        const QList<QWidget*> after = f.sidebar->findChildren<QWidget*>(QStringLiteral("panelRow"));
        QCOMPARE(after.size(), 1000);
        for (QWidget* row : after) {
            // value returns null for an unknown id, so a row that appeared under a new id fails
            // here just like one that was replaced.
            QCOMPARE(rows.value(static_cast<PanelRow*>(row)->id()), row);
        }
        QCOMPARE(f.row(renamed)->accessibleName(), QStringLiteral("Renamed"));
        QCOMPARE(f.rowIds(), f.ids());
    }

    // A row drag whose release never comes ends without a drop: no line, no lifted row, no move;
    // the next drag starts afresh.
    void lostReleaseEndsTheRowDrag_data() {
        QTest::addColumn<QString>("interruption");
        // The first three names are passed on to the harness, which interrupts the drag. The test
        // itself handles "newPress" by pressing another row without any release before it.
        for (const char* how : {"hide", "deactivate", "interruptAll", "newPress"}) {
            QTest::newRow(how) << QString::fromLatin1(how);
        }
    }

    void lostReleaseEndsTheRowDrag() {
        QFETCH(QString, interruption);
        OpenLeft f;
        QVERIFY(f.start());
        const QStringList before = f.ids();
        QList<QWidget*> rows = f.rows();
        auto* first = qobject_cast<PanelRow*>(rows[0]);
        QVERIFY(first);
        QWidget* indicator = f.sidebar->findChild<QWidget*>(QStringLiteral("dropIndicator"));
        const QPoint press = first->mapToGlobal(first->rect().center());
        // Two pixels above the lower edge of the last row, which is past its middle and so a drop
        // in the last gap.
        const QPoint belowAll = rows[2]->mapToGlobal(QPoint(4, rows[2]->height() - 2));
        QTest::mousePress(first, Qt::LeftButton, {}, first->mapFromGlobal(press));
        QTest::mouseMove(first, first->mapFromGlobal(press + QPoint(0, 12)));
        QTest::mouseMove(first, first->mapFromGlobal(belowAll));
        // Line and lifted row must both be there first. Otherwise the checks that they are gone
        // would pass without any drag having started.
        QVERIFY(indicator->isVisible());
        QVERIFY(PanelRowLook(*first).isLifted());

        // The last row is dragged to the top next.
        QWidget* last = rows[2];
        const QPoint lastPress = last->mapToGlobal(last->rect().center());
        // For "newPress" nothing happens in between: the press on the last row alone has to clean
        // up the old drag.
        if (interruption != QLatin1String("newPress")) {
            QVERIFY(f.h.interruptDrag(interruption));
            QVERIFY(!indicator->isVisible());
            QVERIFY(!PanelRowLook(*first).isLifted());
            // A release of the old drag that arrives late drops nothing.
            QTest::mouseRelease(first, Qt::LeftButton, {}, first->mapFromGlobal(belowAll));
        }
        QTest::mousePress(last, Qt::LeftButton, {}, last->mapFromGlobal(lastPress));
        QVERIFY(!indicator->isVisible());
        QVERIFY(!PanelRowLook(*first).isLifted());
        // Neither the interruption, the late release nor the new press may have sent a move.
        QVERIFY(f.h.log.isEmpty());

        const QPoint top = rows[0]->mapToGlobal(QPoint(4, 2));
        QTest::mouseMove(last, last->mapFromGlobal(lastPress - QPoint(0, 12)));
        QTest::mouseMove(last, last->mapFromGlobal(top));
        // The line is back and follows the new drag, with nothing left of the old target below the
        // rows.
        QCOMPARE(f.dropGap(indicator), 0);
        QTest::mouseRelease(last, Qt::LeftButton, {}, last->mapFromGlobal(top));
        QCOMPARE(f.h.log, QStringList{QStringLiteral("moveLeft(2,0)")});
        TestSupport::settle();
        // Only the second drag took effect: the last panel went to the front, and the first, whose
        // drag was lost, is just pushed down by it.
        QCOMPARE(f.ids(), (QStringList{before[2], before[0], before[1]}));
        QCOMPARE(f.rowIds(), f.ids());
        QVERIFY(!indicator->isVisible());
        // Read after the rebuild, so that no row keeps its lifted look, including the one that was
        // really moved.
        for (QWidget* row : f.rows()) {
            QVERIFY(!PanelRowLook(*qobject_cast<PanelRow*>(row)).isLifted());
        }
    }

    // A move request with indices outside the list the controller holds now (a drop computed on
    // a list that changed since, a request from an older row) never reaches the move command,
    // which fails on them: no exception crosses the signal, and the state stays as it was.
    void aMoveOutsideTheListNeverReachesTheCommand_data() {
        // The columns are qsizetype like the values below; QTest needs the type of a value to
        // match its column exactly.
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("to");
        // The left sidebar holds three panels.
        QTest::newRow("from before the first") << qsizetype{-1} << qsizetype{0};
        QTest::newRow("to before the first") << qsizetype{0} << qsizetype{-1};
        // Valid indexes are 0 to 2, so 3 is the first one too many. As a target it is also what an
        // uncorrected drop below the last row would give.
        QTest::newRow("from past the last") << qsizetype{3} << qsizetype{0};
        QTest::newRow("to past the last") << qsizetype{0} << qsizetype{3};
        QTest::newRow("both far out") << qsizetype{1'000'000} << qsizetype{-1'000'000};
    }

    void aMoveOutsideTheListNeverReachesTheCommand() {
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, to);
        OpenLeft f;
        QVERIFY(f.start());
        QCOMPARE(f.ids().size(), 3);
        const LayoutStatePtr before = f.h.controller().state();
        bool threw = false;
        // The signal is emitted directly, which gives the receiver indexes that a drag on the
        // current rows would not produce. The catch turns an exception into a failed check instead
        // of letting it end the test run.
        try {
            emit f.sidebar->moveRequested(from, to);
        } catch (...) {
            threw = true;
        }
        QVERIFY(!threw);
        // The state must be the one from before the request, so a rejected move does not even
        // replace it.
        QCOMPARE(f.h.controller().state(), before);
    }

    // The row's keys run the same commands as its buttons and its drag.
    void rowKeys_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // A and B stand for the ids of rows 0 and 1.
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("editing");
        // Whether a screen reader is told the row's label once more: the focus stays on a moved
        // row, so no focus change names it at its new place.
        QTest::addColumn<bool>("announced");
        // Kept as int, like the casts of the keys below, because the columns are int and QTest
        // does not convert values.
        const int none = Qt::NoModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("F2 opens the editor")
            << 1 << int(Qt::Key_F2) << none << QStringList{} << true << false;
        QTest::newRow("Delete removes")
            << 1 << int(Qt::Key_Delete) << none << QStringList{QStringLiteral("removeLeft(B)")}
            << false << false;
        QTest::newRow("Alt+Down moves one place down")
            << 0 << int(Qt::Key_Down) << alt << QStringList{QStringLiteral("moveLeft(0,1)")}
            << false << true;
        // From index 2 one place up is 1. No correction for the removed row is needed here, as the
        // target is a place and not a gap.
        QTest::newRow("Alt+Up moves one place up")
            << 2 << int(Qt::Key_Up) << alt << QStringList{QStringLiteral("moveLeft(2,1)")} << false
            << true;
        // At either end the key has no place to move to. It must send nothing and must not
        // announce anything, since the row did not move.
        QTest::newRow("Alt+Up on the first: nothing")
            << 0 << int(Qt::Key_Up) << alt << QStringList{} << false << false;
        QTest::newRow("Alt+Down on the last: nothing")
            << 2 << int(Qt::Key_Down) << alt << QStringList{} << false << false;
        QTest::newRow("Down without Alt: nothing")
            << 0 << int(Qt::Key_Down) << none << QStringList{} << false << false;
    }

    void rowKeys() {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, calls);
        QFETCH(bool, editing);
        QFETCH(bool, announced);
        OpenLeft f;
        QVERIFY(f.start());
        const QString id = f.id(row);
        // Read before the key is pressed, because after Delete the row is gone. A move keeps it
        // valid: the three panels differ in kind, so no label has a number that could change.
        const QString label = qobject_cast<PanelRow*>(f.row(id))->label();
        QStringList expected;
        for (QString call : calls) {
            // Only B occurs among the expected calls. The move calls carry indexes and pass
            // through unchanged.
            expected << call.replace(QLatin1String("(B"), QStringLiteral("(") + f.id(1));
        }
        QWidget* target = f.row(id);
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        QTest::keyClick(target, static_cast<Qt::Key>(key),
                        static_cast<Qt::KeyboardModifiers>(modifiers));
        // Compared before settling, so the key must have sent its request directly.
        QCOMPARE(f.h.log, expected);
        QCOMPARE(f.sidebar->panel()->editingId(),
                 editing ? std::optional<QString>(id) : std::nullopt);
        TestSupport::settle();
        QCOMPARE(f.rowIds(), f.ids());
        auto* announcer = f.sidebar->panel()->findChild<AccessibleAnnouncer*>();
        QVERIFY(announcer);
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
        QCOMPARE(notification->role(), QAccessible::Notification);
        // The announcer is visible only once it has something to say, so its visibility shows
        // whether the move was announced.
        QCOMPARE(announcer->isVisible(), announced);
        if (announced) {
            QCOMPARE(notification->text(QAccessible::Name), label);
        }
        // Tab walks the rows in the order they stand, also after a move.
        const QList<QWidget*> shown = f.rows();
        // nextInFocusChain gives the direct neighbour, so no other widget, not even a row's own
        // button, may stand between two rows in the chain.
        for (qsizetype i = 1; i < shown.size(); ++i) {
            QCOMPARE(shown[i - 1]->nextInFocusChain(), shown[i]);
        }
        // The edit opened by F2 is carried through to its commit, to see where the focus goes
        // afterwards. Delete fits neither branch, because its row is gone; focusAfterDelete covers
        // that case.
        if (editing) {
            QTRY_VERIFY(f.editor()->hasFocus());
            QTest::keyClicks(f.editor(), QStringLiteral("Notes"));
            QTest::keyClick(f.editor(), Qt::Key_Return);
            QCOMPARE(f.h.log, QStringList{QStringLiteral("renameLeft(%1,Notes)").arg(id)});
            // The keyboard comes back to the row, ready for its next key.
            QCOMPARE(QApplication::focusWidget(), f.row(id));
        } else if (calls.isEmpty() || calls.first().startsWith(QLatin1String("move"))) {
            // A move keeps the focus on the moved row.
            QCOMPARE(QApplication::focusWidget(), f.row(id));
        }
    }

    // The window's F2 (rename the tab) belongs to the row while it has the focus; an open editor
    // keeps its own keys. (The row's other keys are the list's actions, which a window shortcut
    // of the same key would make ambiguous: the window has none.)
    void rowKeysComeBeforeTheWindowsShortcuts() {
        const int key = Qt::Key_F2;
        OpenLeft f;
        QVERIFY(f.start());
        // The window owns the action and deletes it. Adding it to the window is what makes the
        // shortcut active there.
        auto* windowAction = new QAction(&f.h);
        windowAction->setShortcut(QKeySequence(key));
        f.h.addAction(windowAction);
        QSignalSpy triggered(windowAction, &QAction::triggered);
        const QString id = f.id(0);
        QWidget* row = f.row(id);
        row->setFocus(Qt::TabFocusReason);

        QTest::keyClick(row, static_cast<Qt::Key>(key));
        // The row must claim the key before the shortcut fires. A count of 1 here would mean that
        // F2 reached the window's action in spite of the focused row.
        QCOMPARE(triggered.count(), 0);
        QCOMPARE(f.sidebar->panel()->editingId(), id);
        QTRY_VERIFY(f.editor()->hasFocus());
        // Delete and Alt+Up inside the editor edit text, not the panels.
        QTest::keyClicks(f.editor(), QStringLiteral("ab"));
        // Home puts the cursor in front of "ab", so Delete takes the "a" and leaves "b". With the
        // cursor at the end it would remove nothing, and the text could not show who handled the
        // key.
        QTest::keyClick(f.editor(), Qt::Key_Home);
        QTest::keyClick(f.editor(), Qt::Key_Delete);
        QTest::keyClick(f.editor(), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(f.editor()->text(), QStringLiteral("b"));
        // Delete did not remove the panel and Alt+Up did not move it, so the list's own keys stay
        // silent while the editor has the focus.
        QVERIFY(f.h.log.isEmpty());
        // Without a row in focus the window's shortcut works as before.
        QWidget* header = f.sidebar->findChild<QWidget*>(QStringLiteral("addButton"));
        // The add button lies in the header, outside the rows, so F2 is free for the window again.
        header->setFocus(Qt::TabFocusReason);
        QTest::keyClick(header, static_cast<Qt::Key>(key));
        QCOMPARE(triggered.count(), 1);
    }

    // After a delete by key the focus goes to the row that took the place, else the one above,
    // else the header's add button.
    void focusAfterDelete_data() {
        QTest::addColumn<int>("panels");
        QTest::addColumn<int>("deleted");
        // Index in the list before the delete; -1: the add button.
        QTest::addColumn<int>("focused");
        // Of the panels 0, 1, 2 the first is deleted, and old index 1 now stands at place 0. The
        // expected row is named by its old index, as ids holds the list from before the delete.
        QTest::newRow("first: the next one takes its place") << 3 << 0 << 1;
        QTest::newRow("middle: the next one takes its place") << 3 << 1 << 2;
        QTest::newRow("last: the one above") << 3 << 2 << 1;
        // With one panel there is neither a next row nor one above, so the focus must leave the
        // list instead of getting lost.
        QTest::newRow("the only one: the add button") << 1 << 0 << -1;
    }

    void focusAfterDelete() {
        QFETCH(int, panels);
        QFETCH(int, deleted);
        QFETCH(int, focused);
        OpenLeft f;
        QVERIFY(f.start());
        // Takes panels from the front until the wanted number is left. The loop reads the state
        // again each time and relies on a removal changing it at once, without settling.
        while (static_cast<int>(f.h.state().leftSidebarItems->size()) > panels) {
            f.h.controller().removeLeftSidebarItem(f.id(0));
        }
        TestSupport::settle();
        const QStringList ids = f.ids();
        QWidget* row = f.row(ids[deleted]);
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Delete);
        TestSupport::settle();
        // Looked up after settling, when the rows are those that remain. The index is translated
        // through the old ids, because the places have shifted.
        QWidget* expected = focused < 0
                                ? f.sidebar->findChild<QWidget*>(QStringLiteral("addButton"))
                                : f.row(ids[focused]);
        // If the lookup failed and nothing had the focus, the comparison below would hold for two
        // null pointers. This check rules that out.
        QVERIFY(expected);
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // Every control a listener can reach is named, and a row's buttons say which panel they
    // act on after their own name.
    // A screen reader reads the rows as they stand: the list's children follow the display
    // order after a move, not the order in which the rows were made.
    void accessibleListFollowsTheDisplayOrder() {
        OpenLeft f;
        QVERIFY(f.start());
        auto* content = f.sidebar->findChild<QWidget*>(QStringLiteral("panelContent"));
        QVERIFY(content);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(content);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        // Reads the children the way a screen reader walks them. The marker is added when a child
        // does not lead back to its own index or to this list as its parent, so a broken link
        // shows up as an extra entry in the comparison.
        const auto names = [list]() {
            QStringList read;
            for (int i = 0; i < list->childCount(); ++i) {
                QAccessibleInterface* child = list->child(i);
                read << child->text(QAccessible::Name);
                if (list->indexOfChild(child) != i || child->parent()->object() != list->object()) {
                    read << QStringLiteral("<misplaced>");
                }
            }
            return read;
        };
        const QStringList before = names();
        // Three names for three panels, so there is no marker among them and the comparison after
        // the move starts from a sound list.
        QCOMPARE(before.size(), 3);

        f.h.controller().moveLeftSidebarItem(0, 2);
        TestSupport::settle();
        // Moving the first to place 2 makes the reading order old 1, old 2, old 0. An order by
        // creation would still give the old one.
        QCOMPARE(names(), (QStringList{before[1], before[2], before[0]}));
    }

    void everyControlIsNamed() {
        OpenLeft f;
        QVERIFY(f.start());
        const QString id = f.id(0);
        QWidget* row = f.row(id);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(accessible->role(), QAccessible::ListItem);
        QVERIFY(accessible->text(QAccessible::Name).startsWith(QStringLiteral("検索")));
        QVERIFY(accessible->state().focusable);
        // Looks the button up anew on each call, so it can be used again after the rename has been
        // settled.
        const auto nameOf = [&f, &id](const char* button) {
            return QAccessible::queryAccessibleInterface(f.button(id, button))
                ->text(QAccessible::Name);
        };
        QCOMPARE(nameOf("editButton"), QStringLiteral("リネーム 検索"));
        QCOMPARE(f.button(id, "editButton")->toolTip(), QStringLiteral("リネーム"));
        QCOMPARE(nameOf("deleteButton"), QStringLiteral("削除 検索"));
        f.h.controller().renameLeftSidebarItem(id, QStringLiteral("メモ"));
        TestSupport::settle();
        // The button's name must follow the new title at once, or a listener would be told to
        // delete a panel that no longer goes by that name.
        QCOMPARE(nameOf("deleteButton"), QStringLiteral("削除 メモ"));
        // The buttons are pressed by the tool as by the pointer.
        QAccessibleActionInterface* press =
            QAccessible::queryAccessibleInterface(f.button(id, "deleteButton"))->actionInterface();
        QVERIFY(press);
        press->doAction(QAccessibleActionInterface::pressAction());
        // The log is not cleared in this test, so the check also relies on the direct rename
        // through the controller leaving no entry.
        QCOMPARE(f.h.log, QStringList{QStringLiteral("removeLeft(%1)").arg(id)});
        TestSupport::settle();
        // The old row was deleted through its button. The panel that moved up to index 0 takes its
        // part for the rest of the test.
        row = f.row(f.id(0));

        // Opens the title editor, so that it is visible and falls under the check below.
        QTest::mouseDClick(row, Qt::LeftButton);
        for (QWidget* widget : f.h.findChildren<QWidget*>()) {
            // Only what the focus can reach is checked. Hidden widgets and those without a focus
            // policy, such as plain containers, need no name here.
            if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus) {
                continue;
            }
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(control);
            // The message gives the object name and the class of the widget, since the loop alone
            // would not tell which control has no name.
            QVERIFY2(!control->text(QAccessible::Name).isEmpty(),
                     qPrintable(widget->objectName() + QLatin1Char(' ') +
                                QString::fromLatin1(widget->metaObject()->className())));
        }
    }

private:
    // A shorthand for the harness inside an OpenLeft. h(f).log and f.h.log are the same list.
    static SidebarHarness& h(OpenLeft& f) { return f.h; }
};

QTEST_MAIN(TstSidebarPanel)
#include "tst_sidebar_panel.moc"
