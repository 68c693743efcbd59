/*
 * Turns numbered monkey steps into input events for a live window and then compares what the
 * window shows with the controllers' state. perform() hands a step to a method for its kind, which
 * reduces the step's numbers to a choice among what is on screen; a step without a target does
 * nothing. settle() then lets pending taps and sidebar animations finish, so that check() sees a
 * window at rest. check() returns the first mismatch among the model, tabs, cards, sidebars and
 * dialog. A timer started in the constructor notes nested event loops, which check() reports
 * before anything else.
 */
#include "presentation/monkey/window_driver.h"

#include <QAbstractAnimation>
#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyleHints>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <algorithm>
#include <array>
#include <cmath>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "application/history/edit_history.h"
#include "application/providers/edit_history_provider.h"
#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "domain/models/grid_cell_size.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/drag_end_guard.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/pages/accessible_factories.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/pages/sidebar_binding.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_chip_measures.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_item_label.h"
#include "presentation/widgets/sidebar/sidebar_measures.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "support/open_dialog.h"
#include "support/settle.h"

namespace {

// The title a chip shows: chips are not in the accessibility tree, so they carry no name.
QString chipTitle(const QWidget* chip) {
    const TabModelPtr& tab = static_cast<const TabChip*>(chip)->tab();
    return tab ? tab->title : QString();
}

using Kind = MonkeyAction::Kind;

// Set by prepareApplication() when it installs quietHandler, which passes on to it whatever it
// does not drop.
QtMessageHandler previousHandler = nullptr;

// Drags that run past the window's edges are the point of the exercise; QTest's warning about
// each such movement would only bury the report.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message.contains(QLatin1String("outside target window")) ||
         message.startsWith(QLatin1String("This plugin does not support")))) {
        return;
    }
    // The save requests that the menu and the close dialog make.
    if (context.category && qstrcmp(context.category, "fm.workspace.save") == 0) {
        return;
    }
    previousHandler(type, context, message);
}

// A pointer travel: short (under the drag distance or a few pixels past it), a few cells, a long
// way, or far past every edge of the window.
int distance(quint32 seed) {
    // Separate bits of the seed decide separate things: the lowest two the range, the third the
    // sign, the rest the length within the range. Both ends of a range can occur because of the +
    // 1. For seed 13, 13 % 4 = 1 picks 15 to 320, 13 >> 3 = 1 gives 15 + 1 = 16, and the bit worth
    // 4 is set, so the result is -16.
    const auto magnitude = [seed](int low, int high) {
        return low + static_cast<int>((seed >> 3) % static_cast<quint32>(high - low + 1));
    };
    int value = 0;
    switch (seed % 4) {
        case 0:
            value = magnitude(0, 14);
            break;
        case 1:
            value = magnitude(15, 320);
            break;
        case 2:
            value = magnitude(321, 1500);
            break;
        default:
            value = magnitude(2000, 6000);
            break;
    }
    return (seed & 4U) != 0 ? -value : value;
}

// Created on first use and then shared by the flicks of all drivers, so that repeated flicks do
// not register one device after another.
QPointingDevice* touchScreen() {
    static QPointingDevice* device =
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// Any number selects an entry: with three entries, 7 selects index 1. An empty list gives null,
// which visiblePoint() accepts, so callers can pass the result straight on.
template <typename T>
T* pick(const QList<T*>& list, quint32 which) {
    if (list.isEmpty()) {
        return nullptr;
    }
    return list[static_cast<qsizetype>(which % static_cast<quint32>(list.size()))];
}

// Sorted from top to bottom and then left to right, since findChildren() follows the object tree
// and not the screen. An index into the result therefore means a place on screen. Widgets scrolled
// out of view still count as visible here, and a null root gives an empty list.
template <typename T>
QList<T*> shownChildren(const QWidget* root, const QString& name) {
    QList<T*> found;
    if (!root) {
        return found;
    }
    for (T* widget : root->findChildren<T*>(name)) {
        if (widget->isVisible()) {
            found << widget;
        }
    }
    std::sort(found.begin(), found.end(), [](T* a, T* b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0));
        const QPoint pb = b->mapToGlobal(QPoint(0, 0));
        return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    });
    return found;
}

QString describe(const QStringList& list) {
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString shortened(const QString& text) {
    return text.size() <= 40 ? text : text.left(37) + QStringLiteral("...");
}

// The tolerance grows with the values but does not fall below 1e-6: about 0.001 at 1000, and
// 0.000001 near zero, where a purely relative test would reject tiny rounding errors.
bool fuzzyEqual(double a, double b) {
    return std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
}

// A recorded step refers to a key by its place in this list, modulo the length: 17 % 15 = 2 is the
// plain Tab key. Inserting, removing or reordering entries changes what existing step lists do.
const QList<QPair<int, Qt::KeyboardModifiers>>& keyTable() {
    static const QList<QPair<int, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_Return, {}},
        {Qt::Key_Escape, {}},
        {Qt::Key_Tab, {}},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_T, Qt::ControlModifier},
        {Qt::Key_W, Qt::ControlModifier},
        {Qt::Key_F2, {}},
        {Qt::Key_Tab, Qt::ControlModifier},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Backspace, {}},
        {Qt::Key_Space, {}},
        {Qt::Key_Left, {}},
        {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_Menu, {}},
        {Qt::Key_Delete, {}},
    };
    return keys;
}

// doType() sends these as single key presses through toLatin1(), so a word here must consist of
// Latin-1 characters. As with the keys, a step stores only an index, so the order matters to
// recorded lists.
const QStringList& latinWords() {
    static const QStringList words = {QStringLiteral("a"),   QStringLiteral("Docs"),
                                      QStringLiteral(" x "), QStringLiteral("Projects 2"),
                                      QStringLiteral("tmp"), QStringLiteral("zz top"),
                                      QStringLiteral("Q"),   QStringLiteral("ok!")};
    return words;
}

// These are committed whole through the input method and not typed key by key. One entry is
// nothing but an ideographic space and another ends in one, so titles that are blank or end in
// blanks come up too.
const QStringList& japaneseWords() {
    static const QStringList words = {
        QStringLiteral("テスト"),   QStringLiteral("写真"),   QStringLiteral("新しいフォルダ"),
        QStringLiteral("\u3000"),   QStringLiteral("資料　"), QStringLiteral("ダウンロード"),
        QStringLiteral("かな漢字"), QStringLiteral("ｶﾀｶﾅ"),
    };
    return words;
}

}  // namespace

// ---- the window -------------------------------------------------------------------------------

void WindowDriver::prepareApplication() {
    // The message handler must be installed only once. On a second pass qInstallMessageHandler
    // would return quietHandler itself as the previous handler, and the first message passed on
    // would call it without end.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    previousHandler = qInstallMessageHandler(quietHandler);
    TestSupport::PageWindow::prepare();
    // settle() waits for this same interval after a tap, so the constant sets both what counts as
    // a double click and how long such a step takes.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickInterval);
}

WindowDriver::WindowDriver(QSize size) : nestedLoopGuard_(std::make_unique<QTimer>()) {
    prepareApplication();
    nestedLoopGuard_->setInterval(25);
    // The timer can fire during any event processing, but the driver itself runs no exec(), so a
    // loop level above 0 means that the window's code started an event loop of its own, as a
    // menu's exec() does.
    QObject::connect(nestedLoopGuard_.get(), &QTimer::timeout, [this]() {
        if (QThread::currentThread()->loopLevel() == 0) {
            return;
        }
        // The popup is asked for first because a menu can be open on top of a modal dialog, and it
        // is the one that has to go first.
        QWidget* blocking = QApplication::activePopupWidget();
        if (!blocking) {
            blocking = QApplication::activeModalWidget();
        }
        // Only the first sighting is kept, since the timer fires again every 25 ms while the loop
        // lasts and later ones would overwrite the cause.
        if (nestedLoopSeen_.isEmpty()) {
            nestedLoopSeen_ =
                QStringLiteral("a nested event loop ran in %1 (%2)")
                    .arg(blocking ? QString::fromLatin1(blocking->metaObject()->className())
                                  : QStringLiteral("nothing shown"),
                         blocking ? blocking->objectName() : QString());
        }
        // Closing the widget ends its exec(). Without that, the input call that opened it would
        // not return and the run would hang before check() could report it.
        if (blocking) {
            blocking->close();
        }
    });
    // Started before the window is shown, so a nested loop during opening is noticed as well.
    nestedLoopGuard_->start();
    if (!window_.show(size)) {
        qWarning("the window was not shown and active");
    }
    settle();
}

// The body runs before the members are destroyed, so menus and dialogs are closed while the window
// they belong to still exists.
WindowDriver::~WindowDriver() {
    closeMenusAndDialogs();
}

LayoutController& WindowDriver::layout() const {
    return window_.layout();
}

WorkspaceController& WindowDriver::workspace() const {
    return window_.workspace();
}

TabStrip& WindowDriver::tabStrip() const {
    return window_.tabStrip();
}

GridWorkspaceView& WindowDriver::grid() const {
    return window_.grid();
}

ResizableSidebar& WindowDriver::sidebar(bool left) const {
    return window_.sidebar(left);
}

QWindow* WindowDriver::handle() const {
    return window_.handle();
}

void WindowDriver::settle() {
    TestSupport::settle();
    // The flag is set by gestures that may have tapped a chip, so other steps are spared the wait.
    // The extra 15 ms let the tap's timer run out before the events are processed.
    if (tapPending_) {
        // A tap on a chip takes effect once the double-tap interval has passed.
        tapPending_ = false;
        QTest::qWait(kDoubleClickInterval + 15);
        QCoreApplication::processEvents();
    }
    // Width changes animate; the end of the animation is what the state asks for.
    for (const bool left : {true, false}) {
        // Jumping to the end delivers the final value at once instead of waiting for it.
        // checkSidebar() compares widths exactly and would fail on a sidebar caught halfway.
        for (auto* animation : sidebar(left).findChildren<QVariantAnimation*>()) {
            if (animation->state() == QAbstractAnimation::Running) {
                animation->setCurrentTime(animation->duration());
            }
        }
    }
    // The jump above can post layout and resize events of its own; they have to be handled before
    // anything is measured.
    QCoreApplication::processEvents();
}

// Goes from the top down: popups, then modal widgets, then the dialog that lies inside the window
// and has to be rejected. Each loop stops after 8 rounds, so a widget that refuses to close cannot
// hold up the driver.
void WindowDriver::closeMenusAndDialogs() {
    for (int guard = 0; guard < 8 && QApplication::activePopupWidget(); ++guard) {
        QApplication::activePopupWidget()->close();
    }
    for (int guard = 0; guard < 8 && QApplication::activeModalWidget(); ++guard) {
        QApplication::activeModalWidget()->close();
    }
    for (int guard = 0; guard < 8 && TestSupport::openDialog(); ++guard) {
        TestSupport::openDialog()->reject();
    }
    QCoreApplication::processEvents();
}

// ---- input ------------------------------------------------------------------------------------

std::optional<QPoint> WindowDriver::visiblePoint(QWidget* widget,
                                                 std::optional<QPoint> local) const {
    // Gives no point for a widget that is null, hidden, in another window or wholly out of view.
    // Callers take that as a step without a target, which is why they can pass in the results of
    // findChild() and pick() unchecked.
    if (!widget || !widget->isVisible() || widget->window() != &page()) {
        return std::nullopt;
    }
    const QRect shown = widget->visibleRegion().boundingRect();
    if (shown.isEmpty()) {
        return std::nullopt;
    }
    // A point that is clipped away gives way to the middle of the part in view. If only the top 10
    // px of a 30 px row show, a wish for y = 15 becomes y = 4. Without this the press would land
    // on whatever lies there instead.
    QPoint at = local.value_or(shown.center());
    if (!shown.contains(at)) {
        at = shown.center();
    }
    return widget->mapTo(&page(), at);
}

// Maps to the widget's own window and not to the page, so it works for widgets in other top-level
// windows too. Unlike the monkey's steps it does not look whether the point is in view; the caller
// must know that the widget is shown.
void WindowDriver::click(QWidget* widget, QPoint local) {
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), local));
}

void WindowDriver::click(QWidget* widget) {
    click(widget, widget->rect().center());
}

void WindowDriver::doubleClick(QWidget* widget, QPoint local) {
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                       widget->mapTo(widget->window(), local));
}

void WindowDriver::drag(QWidget* widget, QPoint local, QPoint delta, int steps) {
    dragInWindow(widget->mapTo(&page(), local), delta, steps);
}

// Coordinates are the window's, and the end may lie far outside it. The button goes down at the
// start and comes up at the end, so a drag made here is complete.
void WindowDriver::dragInWindow(QPoint from, QPoint delta, int steps) {
    QWindow* window = handle();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    // At least one move is sent, also for a count of 0 or less, which would otherwise divide by
    // zero or release without having moved.
    const int count = std::max(1, steps);
    for (int i = 1; i <= count; ++i) {
        // Multiplying before dividing puts the last move exactly on the end point. A delta of 10
        // in 3 steps moves to 3, 7 and 10.
        QTest::mouseMove(window, from + delta * i / count);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + delta);
}

// Does not wait itself: it leaves a mark for the next settle(), which waits out the double-tap
// interval. Look at the result only after calling that.
void WindowDriver::tapAndWait(QWidget* widget, QPoint local) {
    click(widget, local);
    tapPending_ = true;
}

// Keys go to the window that has the focus, as from a real keyboard, so an open popup with the
// focus gets them; the page's window is the fallback when none has it.
void WindowDriver::pressKey(int key, Qt::KeyboardModifiers modifiers) {
    QWindow* target = QGuiApplication::focusWindow();
    QTest::keyClick(target ? target : handle(), static_cast<Qt::Key>(key), modifiers);
}

// Returns false and sends nothing when no object has the focus or the focused one accepts no input
// method. A true result means that the events were sent, not that the text was kept.
bool WindowDriver::commitText(const QString& text) {
    QObject* focus = QGuiApplication::focusObject();
    if (!focus) {
        return false;
    }
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    if (!query.value(Qt::ImEnabled).toBool()) {
        return false;
    }
    // Follows the course of a real input method: the text appears first as a composition, then a
    // second event with an empty preedit replaces it with the committed text. A widget that
    // mishandles the composing state would not be noticed with the commit alone.
    QInputMethodEvent preedit(text, {});
    QCoreApplication::sendEvent(focus, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(focus, &commit);
    return true;
}

// Related kinds share a method, which looks at the kind again. Each step ends in settle(), whether
// it found a target or not, so the next step and check() start from a window at rest.
void WindowDriver::perform(const MonkeyAction& action) {
    switch (action.kind) {
        case Kind::commandButton:
            doCommandButton(action);
            break;
        case Kind::clickChip:
        case Kind::doubleClickChip:
        case Kind::rightPressChip:
        case Kind::closeChip:
        case Kind::dragChip:
            doChip(action);
            break;
        case Kind::wheelStrip:
            doWheel(&tabStrip(), action.a);
            break;
        case Kind::clickCard:
        case Kind::dragCard:
        case Kind::dragGrip:
        case Kind::clickGrid:
        case Kind::rightPressCard:
            doCard(action);
            break;
        case Kind::railButton:
        case Kind::headerClose:
        case Kind::addMenu:
        case Kind::dragHandle:
            doSidebar(action);
            break;
        case Kind::clickRow:
        case Kind::doubleClickRow:
        case Kind::editRow:
        case Kind::deleteRow:
        case Kind::dragRow:
            doRow(action);
            break;
        case Kind::wheelPanel: {
            // The lowest bit of b picks the side, 1 for left. A collapsed sidebar has no panel,
            // and doWheel() does nothing for a null target.
            SidebarPanel* panel = sidebar((action.b & 1U) != 0).panel();
            doWheel(panel ? panel->findChild<QScrollArea*>()->viewport() : nullptr, action.a);
            break;
        }
        case Kind::key:
            doKey(action.a);
            break;
        case Kind::historyKey:
            doHistoryKey(action.a);
            break;
        case Kind::typeLatin:
        case Kind::typeJapanese:
            doType(action);
            break;
        case Kind::tabList:
            doTabList(action);
            break;
        case Kind::resize:
            doResize(action);
            break;
        case Kind::clickAnywhere:
        case Kind::rightPressAnywhere:
            doAnywhere(action);
            break;
        case Kind::answerMenu:
            answerMenu(action);
            break;
        case Kind::answerDialog:
            answerDialog(action);
            break;
        case Kind::middleClickChip:
        case Kind::cancelChipDrag:
            doChipGesture(action);
            break;
        case Kind::tabKey:
            doTabKey(action.a);
            break;
        case Kind::flickStrip:
        case Kind::flickPanel:
            doFlick(action);
            break;
    }
    settle();
}

// Anywhere on the strip or the list, quick or slow, along its axis with a little drift across,
// in one to six moves; the row may still glide when the next step comes.
void WindowDriver::doFlick(const MonkeyAction& action) {
    const bool strip = action.kind == Kind::flickStrip;
    QWidget* area = &tabStrip();
    if (!strip) {
        SidebarPanel* panel = sidebar((action.b & 1U) != 0).panel();
        area = panel ? panel->findChild<QScrollArea*>()->viewport() : nullptr;
    }
    // An area without width or height would make the modulo below divide by zero.
    if (!area || area->width() <= 0 || area->height() <= 0) {
        return;
    }
    // One number gives both coordinates: the low bits the x, the bits from the thirteenth up the
    // y, so that the two vary separately.
    const QPoint local(static_cast<int>(action.a % static_cast<quint32>(area->width())),
                       static_cast<int>((action.a >> 12) % static_cast<quint32>(area->height())));
    const auto from = visiblePoint(area, local);
    if (!from) {
        return;
    }
    // A quarter of the usual travel, so up to 1500 px along the axis, and -10 to 10 px across.
    // With c = 300 the drift is 300 % 21 - 10 = -4, the steps are 1 + 9 % 6 = 4 and the pause is 1
    // * 6 = 6 ms. The pause can also be 0 or 12 ms, which makes the flick faster or slower.
    const int along = distance(action.b >> 1) / 4;
    const int across = static_cast<int>(action.c % 21) - 10;
    const QPoint delta = strip ? QPoint(along, across) : QPoint(across, along);
    const int steps = 1 + static_cast<int>((action.c >> 5) % 6);
    const int pause = static_cast<int>((action.c >> 8) % 3) * 6;
    QWindow* window = handle();
    // The touch sequence is a temporary that sends its event when it is destroyed at the end of
    // the statement, so press, moves and release arrive one by one. They share the touch id 0,
    // which makes them one finger.
    QTest::touchEvent(window, touchScreen()).press(0, *from);
    for (int step = 1; step <= steps; ++step) {
        if (pause > 0) {
            QTest::qWait(pause);
        }
        QTest::touchEvent(window, touchScreen()).move(0, *from + delta * step / steps);
    }
    QTest::touchEvent(window, touchScreen()).release(0, *from + delta);
    // A tap right after: on a row still gliding it stops the row and presses nothing, on a row
    // at rest it taps what is under it.
    if ((action.c & (1U << 12)) != 0) {
        QTest::touchEvent(window, touchScreen()).press(0, *from);
        QTest::touchEvent(window, touchScreen()).release(0, *from);
        tapPending_ = true;
    }
}

void WindowDriver::doChipGesture(const MonkeyAction& action) {
    QWidget* chip = pick(TabStripChips(tabStrip()).visibleChips(), action.a);
    const auto at = visiblePoint(chip);
    if (!at) {
        return;
    }
    QWindow* window = handle();
    if (action.kind == Kind::middleClickChip) {
        QTest::mouseClick(window, Qt::MiddleButton, {}, *at);
        return;
    }
    // The travel is purely horizontal, along the strip. It is sent in two moves, so that the
    // second can reach a drag that the first has started.
    const QPoint to = *at + QPoint(distance(action.b), 0);
    QTest::mousePress(window, Qt::LeftButton, {}, *at);
    QTest::mouseMove(window, (*at + to) / 2);
    QTest::mouseMove(window, to);
    // The lowest bit of c chooses what cuts in before the release: the Escape key or
    // interruptAll(). The button comes up afterwards in both cases, so the window also has to cope
    // with a release that follows the cancel.
    if ((action.c & 1U) != 0) {
        pressKey(Qt::Key_Escape);
    } else {
        DragEndGuard::interruptAll();
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    tapPending_ = true;
}

void WindowDriver::doTabKey(quint32 which) {
    // A step stores only a number, taken modulo 8, so the order of the entries is part of what a
    // recorded list means: 11 % 8 = 3 is Ctrl+9.
    static const std::array<std::pair<Qt::Key, Qt::KeyboardModifiers>, 8> keys = {{
        {Qt::Key_1, Qt::ControlModifier},
        {Qt::Key_3, Qt::ControlModifier},
        {Qt::Key_8, Qt::ControlModifier},
        {Qt::Key_9, Qt::ControlModifier},
        {Qt::Key_PageUp, Qt::ControlModifier},
        {Qt::Key_PageDown, Qt::ControlModifier},
        {Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier},
    }};
    const auto& [key, modifiers] = keys[which % keys.size()];
    pressKey(key, modifiers);
}

// Needs the widget named topBar to exist. Of its buttons, only those with the iconButton property
// are candidates, ordered by x so that an index means a place in the bar.
void WindowDriver::doCommandButton(const MonkeyAction& action) {
    QList<QToolButton*> buttons;
    for (QToolButton* button :
         page().findChild<QWidget*>(QStringLiteral("topBar"))->findChildren<QToolButton*>()) {
        if (button->property("iconButton").toBool()) {
            buttons << button;
        }
    }
    std::sort(buttons.begin(), buttons.end(),
              [](QToolButton* x, QToolButton* y) { return x->x() < y->x(); });
    // The add-content and new-tab buttons change what shows; the split buttons change nothing
    // visible, so they come less often.
    const quint32 which = action.a % 8;
    // Of the eight values, 0 to 2 press the first button and 3 to 5 the second. The values 6 and 7
    // go through pick()'s modulo: with four buttons they become 2 and 3, the last two.
    QToolButton* button = pick(buttons, which < 3 ? 0 : which < 6 ? 1 : which);
    if (const auto at = visiblePoint(button)) {
        QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
    }
}

void WindowDriver::doChip(const MonkeyAction& action) {
    // Without a chip in view pick() gives null, visiblePoint() then gives no point, and the step
    // ends before the chip is used.
    QWidget* chip = pick(TabStripChips(tabStrip()).visibleChips(), action.a);
    const auto at = visiblePoint(chip);
    if (!at) {
        return;
    }
    switch (action.kind) {
        case Kind::clickChip:
            QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
            tapPending_ = true;
            break;
        case Kind::doubleClickChip:
            QTest::mouseDClick(handle(), Qt::LeftButton, {}, *at);
            tapPending_ = true;
            break;
        case Kind::rightPressChip:
            QTest::mousePress(handle(), Qt::RightButton, {}, *at);
            QTest::mouseRelease(handle(), Qt::RightButton, {}, *at);
            break;
        case Kind::closeChip:
            // The close button is looked up apart from the chip's own point, since it may be
            // hidden, as it is with a single tab, or clipped at the edge of the strip. In both
            // cases nothing is pressed.
            if (const auto close =
                    visiblePoint(chip->findChild<QToolButton*>(QStringLiteral("tabChipClose")))) {
                QTest::mouseClick(handle(), Qt::LeftButton, {}, *close);
            }
            break;
        default:
            // The vertical part is cut to an eighth, at most 750 px, so that the drag runs mostly
            // along the strip but can still leave it.
            dragInWindow(*at, QPoint(distance(action.b), distance(action.c) / 8), 3);
            tapPending_ = true;
            break;
    }
}

void WindowDriver::doWheel(QWidget* target, quint32 how) {
    const auto at = visiblePoint(target);
    if (!at) {
        return;
    }
    // Gives -3 to 3 notches of 120 units, Qt's measure for one notch, and the bit worth 8 turns
    // them sideways. For 13, 13 % 7 - 3 = 3 and the bit is set, so the wheel turns 360 units
    // horizontally. A result of 0 still sends an event, one without movement.
    const int notches = static_cast<int>(how % 7) - 3;
    const QPoint angle = (how & 8U) != 0 ? QPoint(notches * 120, 0) : QPoint(0, notches * 120);
    QWheelEvent event(QPointF(*at), page().mapToGlobal(QPointF(*at)), QPoint(), angle, Qt::NoButton,
                      {}, Qt::NoScrollPhase, false);
    // Through the window, so it lands on whatever is under the pointer like a real wheel.
    QCoreApplication::sendEvent(handle(), &event);
}

void WindowDriver::doCard(const MonkeyAction& action) {
    GridWorkspaceView& view = grid();
    const GridWorkspaceCards cards(view);
    // Handled before the cards are counted, because a click on the grid makes sense without any
    // card. The max() calls keep the modulo from dividing by zero in a view without size.
    if (action.kind == Kind::clickGrid) {
        const QPoint local(
            static_cast<int>(action.a % static_cast<quint32>(std::max(1, view.width()))),
            static_cast<int>(action.b % static_cast<quint32>(std::max(1, view.height()))));
        if (const auto at = visiblePoint(&view, local)) {
            QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
        }
        return;
    }
    // Indexes of the cards that lie at least partly in the view. The choice is made among these,
    // so that steps are not spent on cards that cannot be reached.
    std::vector<qsizetype> shown;
    for (qsizetype i = 0; i < cards.cardCount(); ++i) {
        if (!cards.cardRect(i).intersected(QRectF(view.rect())).isEmpty()) {
            shown.push_back(i);
        }
    }
    if (shown.empty()) {
        return;
    }
    const qsizetype index = shown[action.a % shown.size()];
    const QRectF box = cards.cardRect(index);
    const QRectF visible = box.intersected(QRectF(view.rect()));
    // The middle of the part in view, so that a card cut off by the edge is still pressed where it
    // shows.
    QPointF local = visible.center();
    if (action.kind == Kind::dragGrip) {
        // The grip's centre: 18 px square, 4 px in from the card's corner.
        const QPointF grip = box.bottomRight() - QPointF(13.0, 13.0);
        // A grip out of view ends the step here. visiblePoint() would otherwise fall back to the
        // middle of the view, and the press would land on something other than the grip.
        if (!visible.contains(grip)) {
            return;
        }
        local = grip;
    }
    const auto at = visiblePoint(&view, local.toPoint());
    if (!at) {
        return;
    }
    if (action.kind == Kind::clickCard) {
        QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
        return;
    }
    if (action.kind == Kind::rightPressCard) {
        // The card menu; a later answerMenu step chooses its entry or dismisses it.
        QTest::mousePress(handle(), Qt::RightButton, {}, *at);
        QTest::mouseRelease(handle(), Qt::RightButton, {}, *at);
        return;
    }
    // The same a that chose the card also gives the number of moves, 1 to 6. Both directions have
    // full range, since a card can be moved or resized either way.
    dragInWindow(*at, QPoint(distance(action.b), distance(action.c)),
                 1 + static_cast<int>(action.a % 6));
}

// The lowest bit of a picks the side, 1 for left. The rows and the panel's wheel take the side
// from b instead, because there a already selects something else.
void WindowDriver::doSidebar(const MonkeyAction& action) {
    ResizableSidebar& side = sidebar((action.a & 1U) != 0);
    switch (action.kind) {
        case Kind::railButton:
            if (const auto at =
                    visiblePoint(side.findChild<QToolButton*>(QStringLiteral("openButton")))) {
                QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
            } else if (const auto close = visiblePoint(
                           side.findChild<QToolButton*>(QStringLiteral("closeButton")))) {
                // Expanded already: the same gesture closes it half of the time.
                if ((action.b & 1U) != 0) {
                    QTest::mouseClick(handle(), Qt::LeftButton, {}, *close);
                }
            }
            break;
        case Kind::headerClose:
            if (const auto at =
                    visiblePoint(side.findChild<QToolButton*>(QStringLiteral("closeButton")))) {
                QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
            }
            break;
        case Kind::addMenu:
            if (const auto at =
                    visiblePoint(side.findChild<QToolButton*>(QStringLiteral("addButton")))) {
                QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
            }
            break;
        default:
            if (const auto at =
                    visiblePoint(side.findChild<QWidget*>(QStringLiteral("resizeHandle")))) {
                // The handle moves only sideways in effect, so the vertical travel is cut to a
                // quarter; it makes the pointer stray off the handle during the drag.
                dragInWindow(*at, QPoint(distance(action.b), distance(action.c) / 4),
                             1 + static_cast<int>(action.c % 5));
            }
            break;
    }
}

void WindowDriver::doRow(const MonkeyAction& action) {
    SidebarPanel* panel = sidebar((action.b & 1U) != 0).panel();
    // A collapsed sidebar has no panel; shownChildren() then gives an empty list and pick() null,
    // so the step does nothing.
    QWidget* row = pick(shownChildren<QWidget>(panel, QStringLiteral("panelRow")), action.a);
    if (!row) {
        return;
    }
    // On the text, clear of the row's buttons.
    const QPoint onText(16 + static_cast<int>(action.c % 40), row->height() / 2);
    switch (action.kind) {
        case Kind::clickRow:
            if (const auto at = visiblePoint(row, onText)) {
                QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
            }
            break;
        case Kind::doubleClickRow:
            if (const auto at = visiblePoint(row, onText)) {
                QTest::mouseDClick(handle(), Qt::LeftButton, {}, *at);
            }
            break;
        case Kind::editRow:
            if (const auto at =
                    visiblePoint(row->findChild<QToolButton*>(QStringLiteral("editButton")))) {
                QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
            }
            break;
        case Kind::deleteRow:
            if (const auto at =
                    visiblePoint(row->findChild<QToolButton*>(QStringLiteral("deleteButton")))) {
                QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
            }
            break;
        default:
            if (const auto at = visiblePoint(row, onText)) {
                // Mostly vertical, the direction in which rows are reordered, with a sixteenth of
                // a travel sideways. The vertical travel comes from a, which also chose the row,
                // so in a step the two are tied together.
                dragInWindow(*at, QPoint(distance(action.c) / 16, distance(action.a)),
                             1 + static_cast<int>(action.c % 5));
            }
            break;
    }
}

void WindowDriver::doKey(quint32 which) {
    const auto& [key, modifiers] =
        keyTable()[static_cast<qsizetype>(which % static_cast<quint32>(keyTable().size()))];
    pressKey(key, modifiers);
}

// Undo more often than the rest, so runs walk back through many steps, and redo what they undid.
void WindowDriver::doHistoryKey(quint32 which) {
    // Repeated entries act as weights: plain Ctrl+Z fills three of the six places and so comes up
    // about half of the time. 7 % 6 = 1, for example, is Ctrl+Z again.
    static const std::array<std::pair<Qt::Key, Qt::KeyboardModifiers>, 6> keys = {{
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Z, Qt::ControlModifier},
    }};
    const auto& [key, modifiers] = keys[which % keys.size()];
    pressKey(key, modifiers);
}

void WindowDriver::doType(const MonkeyAction& action) {
    // The result is ignored on purpose of the random run: with no text field focused, the step
    // simply has no effect.
    if (action.kind == Kind::typeJapanese) {
        commitText(japaneseWords()[static_cast<qsizetype>(
            action.a % static_cast<quint32>(japaneseWords().size()))]);
        return;
    }
    const QString word =
        latinWords()[static_cast<qsizetype>(action.a % static_cast<quint32>(latinWords().size()))];
    for (const QChar c : word) {
        // Asked again for each key: the one before may have closed the window that had it.
        QWindow* target = QGuiApplication::focusWindow();
        QTest::keyClick(target ? target : handle(), c.toLatin1());
    }
}

// Opens the tab list by its key or, when it shows, by the strip's button; types a word, moves
// the chosen row, and ends the list with Enter or Escape or leaves it open for the next steps.
void WindowDriver::doTabList(const MonkeyAction& action) {
    auto* button = tabStrip().findChild<QToolButton*>(QStringLiteral("tabStripFindButton"));
    // An empty point leads to the shortcut below. That happens for an even a, and also for an odd
    // one when the button is missing or out of view, so the list is asked for either way.
    const std::optional<QPoint> at =
        (action.a & 1U) != 0 ? visiblePoint(button) : std::optional<QPoint>();
    if (at) {
        QTest::mouseClick(handle(), Qt::LeftButton, {}, *at);
    } else {
        pressKey(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // The list has to be open and have the focus before the word is typed, so the step settles in
    // the middle and again after the typing, before the arrow keys move through the result.
    settle();
    const Kind typing = (action.b & 1U) != 0 ? Kind::typeJapanese : Kind::typeLatin;
    // The lowest bit of b chose the script, so it is shifted out and the remaining bits pick the
    // word. Otherwise each script could reach only every second word of its list.
    doType(MonkeyAction{typing, action.b >> 1U, 0, 0});
    settle();
    // c holds three choices: its low two bits the number of moves, the next bit the direction, the
    // rest the ending. For c = 14 that is 14 % 4 = 2 moves, upwards since the bit worth 4 is set,
    // and 14 >> 3 = 1, so Escape ends the list.
    for (quint32 i = 0; i < action.c % 4; ++i) {
        pressKey((action.c & 4U) != 0 ? Qt::Key_Up : Qt::Key_Down);
    }
    switch ((action.c >> 3U) % 3) {
        case 0:
            pressKey(Qt::Key_Return);
            break;
        case 1:
            pressKey(Qt::Key_Escape);
            break;
        default:
            break;
    }
}

void WindowDriver::doResize(const MonkeyAction& action) {
    // Asks for widths from 240 to 1939 and heights from 160 to 1159, from very cramped to larger
    // than many screens.
    const int width = 240 + static_cast<int>(action.a % 1700);
    const int height = 160 + static_cast<int>(action.b % 1000);
    page().resize(width, height);
}

void WindowDriver::doAnywhere(const MonkeyAction& action) {
    const QPoint at(
        static_cast<int>(action.a % static_cast<quint32>(std::max(1, page().width()))),
        static_cast<int>(action.b % static_cast<quint32>(std::max(1, page().height()))));
    // The right press needs no wait for a double tap. The left click below might have hit a chip,
    // so it leaves the mark for settle().
    if (action.kind == Kind::rightPressAnywhere) {
        QTest::mousePress(handle(), Qt::RightButton, {}, at);
        QTest::mouseRelease(handle(), Qt::RightButton, {}, at);
        return;
    }
    QTest::mouseClick(handle(), Qt::LeftButton, {}, at);
    tapPending_ = true;
}

void WindowDriver::answerMenu(const MonkeyAction& action) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        return;
    }
    const QList<QAction*> entries = menu->actions();
    // Two answers are added to the entries. For a menu with three, 0 to 2 click an entry, 3
    // presses Escape and 4 clicks outside. Separators and disabled entries count too, as actions()
    // lists them.
    const auto choice = static_cast<qsizetype>(action.a % static_cast<quint32>(entries.size() + 2));
    if (choice < entries.size()) {
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                          menu->actionGeometry(entries[choice]).center());
    } else if (choice == entries.size()) {
        QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
    } else {
        // A press outside the menu dismisses it and goes no further.
        QTest::mouseClick(handle(), Qt::LeftButton, {}, QPoint(2, page().height() - 2));
    }
}

void WindowDriver::answerDialog(const MonkeyAction& action) {
    MaterialDialog* dialog = TestSupport::openDialog();
    // The points below are mapped to the page, so a dialog in some other window is left alone.
    if (!dialog || dialog->window() != &page()) {
        return;
    }
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* x, QPushButton* y) { return x->x() < y->x(); });
    // Three answers are added to the buttons, which are ordered from left to right. With two
    // buttons, 0 and 1 click them, 2 presses Return, 3 presses Escape and 4 clicks near the
    // window's corner, on the scrim beside the dialog.
    const auto choice = static_cast<qsizetype>(action.a % static_cast<quint32>(buttons.size() + 3));
    // The dialog is an overlay inside the window: its buttons, keys and scrim are the window's.
    QWindow* window = handle();
    if (choice < buttons.size()) {
        QPushButton* button = buttons[choice];
        QTest::mouseClick(window, Qt::LeftButton, {},
                          button->mapTo(&page(), button->rect().center()));
    } else if (choice == buttons.size()) {
        QTest::keyClick(window, Qt::Key_Return);
    } else if (choice == buttons.size() + 1) {
        QTest::keyClick(window, Qt::Key_Escape);
    } else {
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(3, 3));
    }
}

// Describes the state in one line from the controllers, except for the window's size, which is
// read from the page. A collapsed sidebar shows as "rail" in place of its width.
QString WindowDriver::summary() const {
    const LayoutState& state = *layout().state();
    return QStringLiteral("%1 tabs, %2 items, panels %3/%4, sidebars %5/%6, window %7x%8")
        .arg(state.tabs->size())
        .arg(workspace().state()->items->size())
        .arg(state.leftSidebarItems->size())
        .arg(state.rightSidebarItems->size())
        .arg(state.isLeftSidebarVisible ? QString::number(state.leftSidebarWidth)
                                        : QStringLiteral("rail"),
             state.isRightSidebarVisible ? QString::number(state.rightSidebarWidth)
                                         : QStringLiteral("rail"))
        .arg(page().width())
        .arg(page().height());
}

// ---- checks -----------------------------------------------------------------------------------

std::optional<QString> WindowDriver::check() const {
    // Comes first because a nested loop was cut short by the guard, so the state it leaves may
    // differ from what the step would have reached. The text is not cleared in this file, so later
    // checks report it too.
    if (!nestedLoopSeen_.isEmpty()) {
        return nestedLoopSeen_;
    }
    // The list runs all six checks before the loop looks at the first result. Their order decides
    // which message wins when several fail: the model leads, since the others measure the window
    // against it.
    for (const auto& part : {checkModel(), checkTabs(), checkCards(), checkSidebar(true),
                             checkSidebar(false), checkDialog()}) {
        if (part) {
            return part;
        }
    }
    return std::nullopt;
}

// While a dialog is open it has the keyboard and the window's commands wait; once it ends,
// they work again, each by its own rule: undo, redo and reopen while they have something to do.
std::optional<QString> WindowDriver::checkDialog() const {
    const MaterialDialog* dialog = TestSupport::openDialog();
    const QList<QAction*> commands = page().actions();
    const bool anyEnabled = std::any_of(commands.begin(), commands.end(),
                                        [](const QAction* a) { return a->isEnabled(); });
    if (!dialog) {
        const EditHistory& history = window_.history();
        for (const QAction* command : commands) {
            const QString& name = command->objectName();
            // Only the three history commands have a condition of their own. Any other action on
            // the page must be enabled while no dialog is open, so a new command that can be
            // disabled needs a case here.
            const bool rule = name == QLatin1String("command_undo")     ? history.canUndo()
                              : name == QLatin1String("command_redo")   ? history.canRedo()
                              : name == QLatin1String("command_reopen") ? history.canReopen()
                                                                        : true;
            // Compared in both directions: a command that stays disabled after a dialog has closed
            // is as wrong as an undo that is offered with nothing to undo.
            if (command->isEnabled() != rule) {
                return QStringLiteral("dialog: none open, %1 %2")
                    .arg(command->text(), rule ? QStringLiteral("disabled")
                                               : QStringLiteral("enabled with nothing to do"));
            }
        }
        return std::nullopt;
    }
    if (anyEnabled) {
        return QStringLiteral("dialog: %1 open, commands enabled").arg(dialog->windowTitle());
    }
    QWidget* focus = QApplication::focusWidget();
    // The focus is judged only while the window is active, because an inactive application reports
    // no focus widget, which would look like a dialog without the keyboard.
    if (page().isActiveWindow() && (!focus || !dialog->isAncestorOf(focus))) {
        return QStringLiteral("dialog: %1 open, the focus is on %2")
            .arg(dialog->windowTitle(), focus
                                            ? QString::fromLatin1(focus->metaObject()->className())
                                            : QStringLiteral("nothing"));
    }
    return std::nullopt;
}

std::optional<QString> WindowDriver::checkModel() const {
    const LayoutState& state = *layout().state();
    if (!state.tabs || state.tabs->empty()) {
        return QStringLiteral("model: no tabs");
    }
    // One set serves the tabs, the panels of both sidebars and the grid's items, so an id must be
    // unique across all of them and not just within its own list.
    QSet<QString> ids;
    int active = 0;
    for (const TabModelPtr& tab : *state.tabs) {
        if (ids.contains(tab->id)) {
            return QStringLiteral("model: tab id %1 twice").arg(tab->id);
        }
        ids.insert(tab->id);
        active += tab->id == state.activeTabId ? 1 : 0;
    }
    // Ids are unique by now, so the count is 0 or 1, and a failure here means that the active id
    // belongs to no tab.
    if (active != 1) {
        return QStringLiteral("model: active tab id %1 names %2 tabs")
            .arg(state.activeTabId)
            .arg(active);
    }
    for (const double width : {state.leftSidebarWidth, state.rightSidebarWidth}) {
        // Written as a negated range so that NaN fails as well: its comparisons are false, and a
        // test for too small or too large would let it through.
        if (!(width >= LayoutState::kMinSidebarWidth && width <= LayoutState::kMaxSidebarWidth)) {
            return QStringLiteral("model: sidebar width %1 out of bounds").arg(width);
        }
    }
    for (const SidebarItemList& list : {state.leftSidebarItems, state.rightSidebarItems}) {
        for (const SidebarItemPtr& item : *list) {
            if (ids.contains(item->id)) {
                return QStringLiteral("model: panel id %1 twice").arg(item->id);
            }
            ids.insert(item->id);
        }
    }

    const WorkspaceState& workspaceState = *workspace().state();
    const auto& items = *workspaceState.items;
    // Having no active item is valid, so the search then starts out as found. That also keeps the
    // loop from reading the empty optional, since the comparison with its value is skipped once
    // this is true.
    bool activeFound = !workspaceState.activeItemId.has_value();
    for (size_t i = 0; i < items.size(); ++i) {
        const DockedItem& item = *items[i];
        if (ids.contains(item.id)) {
            return QStringLiteral("model: item id %1 twice").arg(item.id);
        }
        ids.insert(item.id);
        activeFound = activeFound || item.id == *workspaceState.activeItemId;
        if (item.x < 0 || item.y < 0 || item.w < 1 || item.h < 1) {
            return QStringLiteral("model: item %1 at %2,%3 size %4x%5")
                .arg(item.title)
                .arg(item.x)
                .arg(item.y)
                .arg(item.w)
                .arg(item.h);
        }
        // Compares each item with the ones before it, so a pair is looked at once. Touching edges
        // are allowed: an item at x = 2 beside one at x = 0 with width 2 is apart, since 2 >= 0 +
        // 2.
        for (size_t j = 0; j < i; ++j) {
            const DockedItem& other = *items[j];
            // Far from the integer limits here (the checks above keep x, y >= 0 and the grid has
            // only so many columns), so plain sums are safe.
            const bool apart = item.x >= other.x + other.w || other.x >= item.x + item.w ||
                               item.y >= other.y + other.h || other.y >= item.y + item.h;
            if (!apart) {
                return QStringLiteral("model: %1 overlaps %2").arg(item.title, other.title);
            }
        }
    }
    if (!activeFound) {
        return QStringLiteral("model: active item id names no item");
    }
    return std::nullopt;
}

std::optional<QString> WindowDriver::checkTabs() const {
    const LayoutState& state = *layout().state();
    const TabStrip& strip = tabStrip();
    // The strip must hold the current list and active id before its chips are judged; otherwise a
    // missed update would be reported as a fault of some chip.
    if (TabStripChips(strip).tabs() != state.tabs || strip.activeTabId() != state.activeTabId) {
        return QStringLiteral("tabs: the strip shows an older state");
    }
    const auto& tabs = *state.tabs;
    QList<QWidget*> chips = TabStripChips(strip).visibleChips();
    std::sort(chips.begin(), chips.end(), [](QWidget* x, QWidget* y) { return x->x() < y->x(); });
    // The chips' parent is the area they scroll in. Their x positions are relative to it, which
    // the checks at both ends below depend on.
    const QWidget* viewport = chips.isEmpty() ? nullptr : chips.front()->parentWidget();
    if (chips.isEmpty()) {
        const auto* anyViewport = strip.findChild<QWidget*>(QStringLiteral("tabStripViewport"));
        // A viewport without width has no room for a chip, so an empty strip is accepted only
        // then.
        if (anyViewport && anyViewport->width() > 0) {
            return QStringLiteral("tabs: no chip in view");
        }
        return std::nullopt;
    }
    QStringList names;
    for (QWidget* chip : chips) {
        names << shortened(chipTitle(chip)) +
                     (TabStripChips::showsActive(*static_cast<TabChip*>(chip)) ? QStringLiteral("*")
                                                                               : QString());
        if (!chip->isVisible()) {
            return QStringLiteral("tabs: a chip in view is hidden");
        }
    }
    // Which run of tabs the chips show: titles and highlight must both agree.
    const auto matchesAt = [&](size_t first) {
        if (first + static_cast<size_t>(chips.size()) > tabs.size()) {
            return false;
        }
        for (qsizetype j = 0; j < chips.size(); ++j) {
            const TabModel& tab = *tabs[first + static_cast<size_t>(j)];
            const bool highlighted = TabStripChips::showsActive(*static_cast<TabChip*>(chips[j]));
            if (chipTitle(chips[j]) != tab.title || highlighted != (tab.id == state.activeTabId)) {
                return false;
            }
        }
        return true;
    };
    std::optional<size_t> first;
    for (size_t i = 0; i < tabs.size() && !first; ++i) {
        if (matchesAt(i)) {
            first = i;
        }
    }
    if (!first) {
        QStringList titles;
        for (const TabModelPtr& tab : tabs) {
            titles << shortened(tab->title) +
                          (tab->id == state.activeTabId ? QStringLiteral("*") : QString());
        }
        return QStringLiteral("tabs: chips %1 are no run of the tabs %2")
            .arg(describe(names), describe(titles));
    }
    // The last remaining tab cannot be closed, so its chip must not offer it, while with two or
    // more tabs each chip in view must.
    const bool canClose = tabs.size() > 1;
    for (qsizetype j = 0; j < chips.size(); ++j) {
        QWidget* chip = chips[j];
        const QString& title = tabs[*first + static_cast<size_t>(j)]->title;
        // Rounded up, because a title of 80.2 px does not fit into 80. A chip narrower than this
        // would cut its title off.
        const int label =
            static_cast<int>(std::ceil(QFontMetricsF(chip->font()).horizontalAdvance(title)));
        if (chip->width() < label) {
            return QStringLiteral("tabs: chip %1 is %2 wide, its title %3")
                .arg(shortened(title))
                .arg(chip->width())
                .arg(label);
        }
        const auto* close = chip->findChild<QToolButton*>(QStringLiteral("tabChipClose"));
        // isVisibleTo() asks whether the button would show with its chip, so the answer does not
        // depend on what is hidden further up.
        if (close && close->isVisibleTo(chip) != canClose) {
            return QStringLiteral("tabs: close icon %1 with %2 tabs")
                .arg(canClose ? QStringLiteral("missing") : QStringLiteral("shown"))
                .arg(tabs.size());
        }
        // right() is the last pixel inside a rectangle, hence the + 1. A chip at x = 0 that is 100
        // wide has its right at 99, and the next one must start at 100 plus the gap.
        if (j > 0 && chip->x() != chips[j - 1]->geometry().right() + 1 + TabChipMeasures::kGap) {
            return QStringLiteral("tabs: gap before chip %1 is not %2")
                .arg(shortened(title))
                .arg(TabChipMeasures::kGap);
        }
    }
    // The chips in view cover the viewport: none missing at either end.
    if (chips.front()->x() > TabChipMeasures::kGap && *first > 0) {
        return QStringLiteral("tabs: a chip is missing before %1").arg(describe(names));
    }
    const size_t last = *first + static_cast<size_t>(chips.size()) - 1;
    // The next chip starts a gap after the last one; it is missing if that start is in view.
    if (viewport &&
        chips.back()->geometry().right() + 1 + TabChipMeasures::kGap < viewport->width() &&
        last + 1 < tabs.size()) {
        return QStringLiteral(
                   "tabs: a chip is missing after %1 (last ends at %2, view %3, strip %4)")
            .arg(describe(names))
            .arg(chips.back()->geometry().right() + 1)
            .arg(viewport->width())
            .arg(tabStrip().width());
    }
    return std::nullopt;
}

std::optional<QString> WindowDriver::checkCards() const {
    const WorkspaceState& state = *workspace().state();
    const GridWorkspaceView& view = grid();
    const GridWorkspaceCards cards(view);
    const auto& items = *state.items;
    // Compared first because the loop below uses an item's index for its card as well.
    if (cards.cardCount() != static_cast<qsizetype>(items.size())) {
        return QStringLiteral("cards: %1 cards for %2 items")
            .arg(cards.cardCount())
            .arg(items.size());
    }
    if (view.width() > 0 && view.height() > 0) {
        // As many whole standard cells as fit, but at least one. The cells are then stretched to
        // fill the view, which is why count times cell size must equal its size. If a standard
        // cell were 300 wide, a view of 1000 would have 3 columns of about 333.3 each.
        const auto fit = [](int length, double cell) {
            return std::max<qint64>(1, static_cast<qint64>(std::floor(length / cell)));
        };
        if (GridWorkspaceCards(view).columns() != fit(view.width(), kStandardGrid.cellWidth) ||
            GridWorkspaceCards(view).rows() != fit(view.height(), kStandardGrid.cellHeight) ||
            !fuzzyEqual(GridWorkspaceCards(view).cellWidth() *
                            static_cast<double>(GridWorkspaceCards(view).columns()),
                        view.width()) ||
            !fuzzyEqual(GridWorkspaceCards(view).cellHeight() *
                            static_cast<double>(GridWorkspaceCards(view).rows()),
                        view.height())) {
            return QStringLiteral("cards: grid %1x%2 of %3x%4 in %5x%6")
                .arg(GridWorkspaceCards(view).columns())
                .arg(GridWorkspaceCards(view).rows())
                .arg(GridWorkspaceCards(view).cellWidth())
                .arg(GridWorkspaceCards(view).cellHeight())
                .arg(view.width())
                .arg(view.height());
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const DockedItem& item = *items[i];
        const auto index = static_cast<qsizetype>(i);
        // Where the model puts the card: its cell numbers times the stretched cell size. These are
        // fractions in general, so the comparison below allows for rounding.
        const QRectF expected(static_cast<double>(item.x) * GridWorkspaceCards(view).cellWidth(),
                              static_cast<double>(item.y) * GridWorkspaceCards(view).cellHeight(),
                              static_cast<double>(item.w) * GridWorkspaceCards(view).cellWidth(),
                              static_cast<double>(item.h) * GridWorkspaceCards(view).cellHeight());
        const QRectF shown = cards.cardRect(index);
        if (!fuzzyEqual(shown.x(), expected.x()) || !fuzzyEqual(shown.y(), expected.y()) ||
            !fuzzyEqual(shown.width(), expected.width()) ||
            !fuzzyEqual(shown.height(), expected.height())) {
            return QStringLiteral("cards: %1 is not on its cells").arg(item.title);
        }
        if (cards.cardTitle(index) != item.title) {
            return QStringLiteral("cards: card %1 titled %2")
                .arg(item.title, cards.cardTitle(index));
        }
        const bool active = state.activeItemId && *state.activeItemId == item.id;
        // Checked for each card in both directions, so a highlight left behind on the former
        // active card is found as well as a missing one.
        if (cards.isCardActive(index) != active) {
            return QStringLiteral("cards: %1 %2")
                .arg(item.title, active ? QStringLiteral("not marked active")
                                        : QStringLiteral("marked active"));
        }
        // A press on the middle of the card's first cell in view lands on this card.
        if (item.x < GridWorkspaceCards(view).columns() &&
            item.y < GridWorkspaceCards(view).rows()) {
            // Half a cell in from the item's own corner is inside the card whatever its size,
            // since an item is at least one cell wide and high.
            const QPointF cell(
                (static_cast<double>(item.x) + 0.5) * GridWorkspaceCards(view).cellWidth(),
                (static_cast<double>(item.y) + 0.5) * GridWorkspaceCards(view).cellHeight());
            if (QRectF(view.rect()).contains(cell) && cards.cardAt(cell) != index) {
                return QStringLiteral("cards: a press on %1 finds another card").arg(item.title);
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> WindowDriver::checkSidebar(bool left) const {
    const LayoutState& state = *layout().state();
    const ResizableSidebar& side = sidebar(left);
    const QString name = left ? QStringLiteral("left") : QStringLiteral("right");
    const bool visible = left ? state.isLeftSidebarVisible : state.isRightSidebarVisible;
    const double width = left ? state.leftSidebarWidth : state.rightSidebarWidth;
    const SidebarItemList& items = left ? state.leftSidebarItems : state.rightSidebarItems;
    SidebarPanel* panel = side.panel();
    const auto* rail = side.findChild<QWidget*>(QStringLiteral("sidebarRail"));
    if (!visible) {
        // Collapsed means three things at once: no panel exists, the width is exactly the rail's,
        // and the rail shows. A panel that is merely hidden counts as a fault.
        if (panel || side.width() != SidebarBinding::kCollapsedWidth || !rail->isVisible()) {
            return QStringLiteral("%1 sidebar: not shown as its rail (width %2)")
                .arg(name)
                .arg(side.width());
        }
        return std::nullopt;
    }
    // The state keeps a fractional width for the panel alone. The widget is that width rounded,
    // 279.6 becoming 280, plus the strip for the resize handle.
    const int expectedWidth = qRound(width) + SidebarMeasures::kHandleWidth;
    if (!panel || rail->isVisible() || side.width() != expectedWidth) {
        return QStringLiteral("%1 sidebar: expanded %2 wide, should be %3")
            .arg(name)
            .arg(side.width())
            .arg(expectedWidth);
    }
    const QList<QWidget*> rows = shownChildren<QWidget>(panel, QStringLiteral("panelRow"));
    QStringList shownIds;
    QStringList stateIds;
    for (QWidget* row : rows) {
        shownIds << static_cast<PanelRow*>(row)->id();
    }
    for (const SidebarItemPtr& item : *items) {
        stateIds << item->id;
    }
    // Rows scrolled out of view are still shown widgets; only hidden ones are gone.
    QStringList allIds;
    QList<QWidget*> all = panel->findChildren<QWidget*>(QStringLiteral("panelRow"));
    // isHidden() is true only for a widget that was hidden itself, or not yet shown, and not for
    // one whose parent is hidden.
    all.erase(std::remove_if(all.begin(), all.end(), [](QWidget* row) { return row->isHidden(); }),
              all.end());
    // Sorted by position, so that the comparison with the state covers the order on screen and not
    // only which rows exist.
    std::sort(all.begin(), all.end(), [](QWidget* x, QWidget* y) { return x->y() < y->y(); });
    for (QWidget* row : all) {
        allIds << static_cast<PanelRow*>(row)->id();
    }
    if (allIds != stateIds) {
        return QStringLiteral("%1 sidebar: rows %2, panels %3")
            .arg(name, describe(allIds), describe(stateIds));
    }
    // The ids matched above, so both lists have the same length and row i stands for item i.
    for (qsizetype i = 0; i < all.size(); ++i) {
        const SidebarItem& item = *(*items)[static_cast<size_t>(i)];
        // The label is built from the item together with its whole list, so a change to one panel
        // can alter what another row should read; that is why each row is compared again.
        const QString label = SidebarItemLabel::build(item, *items);
        if (all[i]->accessibleName() != label) {
            return QStringLiteral("%1 sidebar: row %2 reads %3, should read %4")
                .arg(name)
                .arg(i)
                .arg(shortened(all[i]->accessibleName()), shortened(label));
        }
    }
    if (const std::optional<QString> editing = panel->editingId()) {
        if (!stateIds.contains(*editing)) {
            return QStringLiteral("%1 sidebar: editing a panel that is gone").arg(name);
        }
        const auto* editor = panel->findChild<QLineEdit*>(QStringLiteral("titleEditor"));
        const qsizetype at = stateIds.indexOf(*editing);
        // The position found among the state's ids is also the row's index, since the two lists
        // were equal. The editor must be inside that very row, so one left behind on a neighbour
        // after a reorder is caught.
        if (!editor || !editor->isVisible() || !all[at]->isAncestorOf(editor)) {
            return QStringLiteral("%1 sidebar: the editor is not on the row being edited")
                .arg(name);
        }
    }
    return std::nullopt;
}
