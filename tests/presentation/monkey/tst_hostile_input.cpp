// Hostile titles through the real interface: the tab rename dialog and the panel list's inline
// editor. Each text is inserted the way an input method or a paste delivers it, committed with
// Enter, and must be stored trimmed, or refused when blank, and shown as stored.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "application/controllers/layout_controller.h"
#include "domain/models/text_trimming.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/monkey/window_driver.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_item_label.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"
#include "support/open_dialog.h"

namespace {

// The white space that trimming removes, one code unit each.
const char16_t kTrimmedSpaces[] = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF,
};

QString longText() {
    QString text;
    text.reserve(100000);
    const QString pattern = QStringLiteral("長いタイトル long title ");
    while (text.size() < 100000) {
        text += pattern;
    }
    text.truncate(100000);
    return text;
}

QString currentTitle(WindowDriver& driver) {
    const LayoutState& state = *driver.layout().state();
    for (const TabModelPtr& tab : *state.tabs) {
        if (tab->id == state.activeTabId) {
            return tab->title;
        }
    }
    return {};
}

}  // namespace

class TstHostileInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepareApplication(); }

    void tabRename_data() { titles(); }
    void panelRename_data() { titles(); }

    // The rename dialog: a blank result leaves the title as it was.
    void tabRename();
    // The inline editor: a blank result clears the custom title, so the automatic label shows.
    void panelRename();

private:
    static void titles() {
        QTest::addColumn<QString>("text");
        QTest::newRow("100,000 characters") << longText();
        QTest::newRow("right to left") << QStringLiteral("مرحبا بالعالم");
        QTest::newRow("mixed direction") << QStringLiteral("abc שלום 123 مرحبا def");
        QTest::newRow("direction override") << QStringLiteral("\u202Etxt.exe");
        QTest::newRow("emoji with joiners") << QStringLiteral("👩‍👩‍👧‍👦 family");
        QTest::newRow("emoji with skin tones") << QStringLiteral("👍🏽👋🏿🇯🇵");
        QTest::newRow("combining marks")
            << QStringLiteral("e\u0301\u0302\u0303 Z\u0336\u0337\u0338");
        QTest::newRow("control characters") << QStringLiteral("a\u0001b\u0007c\u001B[31m");
        QTest::newRow("nul inside")
            << QString(QStringLiteral("x")) + QChar(u'\0') + QStringLiteral("y");
        QTest::newRow("lone ideographic space") << QStringLiteral("\u3000");
        QTest::newRow("zero width space stays") << QStringLiteral("\u200B");
        QTest::newRow("lone surrogate") << QString(QChar(char16_t{0xD800}));
        QTest::newRow("empty") << QString();
        for (const char16_t space : kTrimmedSpaces) {
            const QString c(QChar{space});
            const QString code =
                QStringLiteral("U+%1").arg(static_cast<int>(space), 4, 16, QLatin1Char('0'));
            QTest::addRow("%s alone", qPrintable(code)) << c;
            QTest::addRow("%s around a word", qPrintable(code))
                << c + c + QStringLiteral("名前 x") + c;
        }
    }

    void stripStillWorks(WindowDriver& driver);
};

void TstHostileInput::tabRename() {
    QFETCH(QString, text);
    WindowDriver driver;
    driver.layout().addTab();
    driver.settle();
    const QString before = currentTitle(driver);
    driver.pressKey(Qt::Key_F2);
    driver.settle();
    MaterialDialog* dialog = TestSupport::openDialog();
    QVERIFY(dialog);
    auto* field = dialog->findChild<QLineEdit*>();
    QVERIFY(field && field->hasFocus());
    field->selectAll();
    // Clear the field as a person does, then insert as an input method or a paste does.
    driver.pressKey(Qt::Key_Backspace);
    if (!text.isEmpty()) {
        QVERIFY(WindowDriver::commitText(text));
    }
    const QString typed = field->text();
    QCOMPARE(typed.size(), text.size());
    driver.pressKey(Qt::Key_Return);
    driver.settle();
    QVERIFY(!TestSupport::openDialog());

    const QString trimmed = TextTrimming::trim(typed);
    QCOMPARE(currentTitle(driver), trimmed.isEmpty() ? before : trimmed);
    const auto problem = driver.check();
    QVERIFY2(!problem, problem ? qPrintable(*problem) : "");
    stripStillWorks(driver);
}

void TstHostileInput::panelRename() {
    QFETCH(QString, text);
    WindowDriver driver;
    driver.layout().toggleLeftSidebar();
    driver.settle();
    const SidebarItemPtr first = driver.layout().state()->leftSidebarItems->front();
    driver.layout().renameLeftSidebarItem(first->id, QStringLiteral("custom"));
    driver.settle();
    SidebarPanel* panel = driver.sidebar(true).panel();
    QWidget* row = panel->findChildren<QWidget*>(QStringLiteral("panelRow")).front();
    for (QWidget* candidate : panel->findChildren<QWidget*>(QStringLiteral("panelRow"))) {
        if (static_cast<PanelRow*>(candidate)->id() == first->id) {
            row = candidate;
        }
    }
    driver.click(row->findChild<QToolButton*>(QStringLiteral("editButton")));
    driver.settle();
    QCOMPARE(panel->editingId(), first->id);
    auto* editor = panel->findChild<QLineEdit*>(QStringLiteral("titleEditor"));
    QVERIFY(editor->hasFocus());
    // Clear the field as a person does, then insert as an input method or a paste does.
    driver.pressKey(Qt::Key_Backspace);
    if (!text.isEmpty()) {
        QVERIFY(WindowDriver::commitText(text));
    }
    const QString typed = editor->text();
    QCOMPARE(typed.size(), text.size());
    driver.pressKey(Qt::Key_Return);
    driver.settle();
    QVERIFY(!panel->editingId());

    const SidebarItemPtr after = driver.layout().state()->leftSidebarItems->front();
    const QString trimmed = TextTrimming::trim(typed);
    if (trimmed.isEmpty()) {
        QVERIFY(!after->title.has_value());
    } else {
        QCOMPARE(after->title.value_or(QString()), trimmed);
    }
    QCOMPARE(row->accessibleName(),
             SidebarItemLabel::build(*after, *driver.layout().state()->leftSidebarItems));
    const auto problem = driver.check();
    QVERIFY2(!problem, problem ? qPrintable(*problem) : "");
}

// However wide the renamed chip, the strip scrolls and a tap on the other chip activates it.
void TstHostileInput::stripStillWorks(WindowDriver& driver) {
    TabStrip& strip = driver.tabStrip();
    if (TabStripChips(strip).scrollBar()->maximum() > 0) {
        const int before = TabStripChips(strip).scrollBar()->value();
        QWheelEvent wheel(QPointF(20, 20), strip.mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, before == 0 ? -360 : 360), Qt::NoButton, {}, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&strip, &wheel);
        driver.settle();
        QVERIFY(TabStripChips(strip).scrollBar()->value() != before);
    }
    const QString active = driver.layout().state()->activeTabId;
    const TabModelPtr other = driver.layout().state()->tabs->front();
    QVERIFY(other->id != active);
    // Back to the start, where the first tab's chip is.
    TabStripChips(strip).scrollBar()->setValue(0);
    driver.settle();
    QWidget* chip = TabStripChips(strip).visibleChips().front();
    driver.click(chip, QPoint(8, chip->height() / 2));
    QTest::qWait(WindowDriver::kDoubleClickInterval + 20);
    driver.settle();
    QCOMPARE(driver.layout().state()->activeTabId, other->id);
    const auto problem = driver.check();
    QVERIFY2(!problem, problem ? qPrintable(*problem) : "");
}

QTEST_MAIN(TstHostileInput)
#include "tst_hostile_input.moc"
