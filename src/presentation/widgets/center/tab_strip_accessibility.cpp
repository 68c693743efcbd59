// What a screen reader sees of the tab strip: a page tab list holding every tab (made only when
// asked for), each tab's close button, and the events that tell a listener what changed.
//
// The chips are not in this tree: a chip is reused for whichever tab scrolls into view, so it
// cannot stand for one tab. Each tab is one virtual object keyed by its id, and the strip (the
// widget with the keyboard focus) names the focused one, as an item view names its current item.
#include "presentation/widgets/center/tab_strip_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QWidget>

#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/accessible_events.h"
#include "presentation/accessibility/virtual_accessible_child.h"
#include "presentation/accessibility/virtual_accessible_children.h"
#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/center/tab_strip_texts.h"

namespace {

using AccessibleEvents::send;

// Past this many tabs coming at once (a whole new list), one reorder event says it instead.
constexpr qsizetype kMostCreationEvents = 64;

class CloseTabInterface;

// The strip's read access for a part; only asked for while the part's strip is there.
TabStripChips chipsOf(const VirtualAccessibleChild& part) {
    const auto* strip = static_cast<const TabStrip*>(part.owner());
    Q_ASSERT(strip);
    return TabStripChips(*strip);
}

QRect toScreen(const VirtualAccessibleChild& part, const QRect& local) {
    const QWidget* strip = part.owner();
    return strip ? local.translated(strip->mapToGlobal(QPoint(0, 0))) : QRect();
}

// A part of the strip with one press action, which acts only while the strip takes input.
class PressablePart : public VirtualAccessibleChild, public QAccessibleActionInterface {
public:
    using VirtualAccessibleChild::VirtualAccessibleChild;

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && acceptsInput()) {
            press(TabStripPresses(*static_cast<TabStrip*>(owner())));
        }
    }

protected:
    virtual void press(const TabStripPresses& presses) = 0;
};

// One tab, whether or not a chip shows it; pressing it activates it.
class PageTabInterface : public PressablePart {
public:
    PageTabInterface(TabStrip* strip, const QString& id, qsizetype hint)
        : PressablePart(strip, id), hint_(hint) {}
    ~PageTabInterface() override { forgetClose(); }

    // The index in the strip's list, or -1 once the tab is gone.
    qsizetype index() const {
        if (!owner()) {
            return -1;
        }
        hint_ = chipsOf(*this).indexOf(id(), hint_);
        return hint_;
    }
    QString title() const {
        const qsizetype at = index();
        return at < 0 ? QString() : (*chipsOf(*this).tabs())[static_cast<size_t>(at)]->title;
    }
    // The close button, made when first asked for; null while the tab cannot close.
    CloseTabInterface* closeInterface() const;
    CloseTabInterface* existingClose() const;
    void forgetClose() {
        if (closeId_) {
            QAccessible::deleteAccessibleInterface(std::exchange(closeId_, 0));
        }
    }

    bool isPresent() const override { return index() >= 0; }
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override { return owner() && chipsOf(*this).canClose() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? title() : QString();
    }
    QRect rect() const override {
        const qsizetype at = index();
        return at < 0 ? QRect() : toScreen(*this, chipsOf(*this).chipRect(at));
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const qsizetype at = index();
        if (at < 0) {
            state.invalid = true;
            state.invisible = true;
            return state;
        }
        const TabStripChips chips = chipsOf(*this);
        state.focusable = true;
        state.selectable = true;
        state.selected = chips.isActive(at);
        state.focused = chips.focusedTabId() == id();
        if (!chips.isInView(at)) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

protected:
    void press(const TabStripPresses& presses) override { presses.activate(id()); }

private:
    mutable qsizetype hint_;
    mutable QAccessible::Id closeId_ = 0;
};

// The close icon of a tab: a button named after the tab it closes; pressing it asks to close.
class CloseTabInterface : public PressablePart {
public:
    CloseTabInterface(PageTabInterface* tab, TabStrip* strip)
        : PressablePart(strip, tab->id()), tab_(tab) {}

    bool isPresent() const override { return tab_->isPresent() && chipsOf(*this).canClose(); }
    QAccessibleInterface* parent() const override { return tab_; }
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return TabStripTexts::closeTab() + QLatin1Char(' ') + tab_->title();
            case QAccessible::Description:
                // What the icon's tooltip says.
                return TabStripTexts::closeTab();
            default:
                return {};
        }
    }
    QRect rect() const override {
        const qsizetype at = tab_->index();
        return at < 0 ? QRect() : toScreen(*this, chipsOf(*this).closeRect(at));
    }
    QAccessible::Role role() const override { return QAccessible::PushButton; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const qsizetype at = tab_->index();
        if (at < 0) {
            state.invalid = true;
        } else if (!chipsOf(*this).isInView(at)) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

protected:
    void press(const TabStripPresses& presses) override { presses.requestClose(id()); }

private:
    PageTabInterface* tab_;
};

CloseTabInterface* PageTabInterface::existingClose() const {
    return closeId_ ? static_cast<CloseTabInterface*>(QAccessible::accessibleInterface(closeId_))
                    : nullptr;
}

CloseTabInterface* PageTabInterface::closeInterface() const {
    if (!owner() || !chipsOf(*this).canClose() || !isPresent()) {
        return nullptr;
    }
    if (CloseTabInterface* known = existingClose()) {
        return known;
    }
    auto* self = const_cast<PageTabInterface*>(this);
    auto* made = new CloseTabInterface(self, static_cast<TabStrip*>(owner()));
    closeId_ = QAccessible::registerAccessibleInterface(made);
    return made;
}

QAccessibleInterface* PageTabInterface::child(int index) const {
    if (index != 0) {
        return nullptr;
    }
    return closeInterface();
}

QAccessibleInterface* PageTabInterface::childAt(int x, int y) const {
    CloseTabInterface* close = closeInterface();
    return close && close->rect().contains(x, y) ? close : nullptr;
}

int PageTabInterface::indexOfChild(const QAccessibleInterface* child) const {
    return child && child == existingClose() ? 0 : -1;
}

// The strip: a page tab list whose children are all its tabs.
class TabStripInterface : public QAccessibleWidget {
public:
    explicit TabStripInterface(TabStrip* strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList) {}

    TabStrip* strip() const { return static_cast<TabStrip*>(widget()); }
    TabStripChips chips() const { return TabStripChips(*strip()); }

    // The interface of the tab at this index, made on first use.
    PageTabInterface* tabInterface(qsizetype index) const {
        const TabList& tabs = chips().tabs();
        if (index < 0 || index >= static_cast<qsizetype>(tabs->size())) {
            return nullptr;
        }
        const QString& id = (*tabs)[static_cast<size_t>(index)]->id;
        TabStrip* owner = strip();
        return static_cast<PageTabInterface*>(
            tabs_.obtain(id, [&] { return new PageTabInterface(owner, id, index); }));
    }
    PageTabInterface* existing(const QString& id) const {
        return static_cast<PageTabInterface*>(tabs_.find(id));
    }
    VirtualAccessibleChildren& madeTabs() const { return tabs_; }

    // The tabs, then the find button while it shows.
    int childCount() const override { return tabCount() + (findButtonShown() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override {
        if (index == tabCount() && findButtonShown()) {
            return QAccessible::queryAccessibleInterface(chips().findButton());
        }
        return tabInterface(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child->object() == chips().findButton()) {
            return findButtonShown() ? tabCount() : -1;
        }
        const auto* tab = dynamic_cast<const PageTabInterface*>(child);
        return tab && tab->owner() == strip() ? static_cast<int>(tab->index()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = strip()->mapFromGlobal(QPoint(x, y));
        if (findButtonShown() && chips().findButton()->geometry().contains(at)) {
            return child(tabCount());
        }
        for (QWidget* chip : chips().visibleChips()) {
            if (chip->geometry().translated(chip->parentWidget()->pos()).contains(at)) {
                const auto* tabChip = static_cast<TabChip*>(chip);
                return tabChip->tab()
                           ? tabInterface(chips().indexOf(tabChip->tab()->id, tabChip->indexHint()))
                           : nullptr;
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QString focused = chips().focusedTabId();
        return focused.isEmpty() ? nullptr : tabInterface(chips().indexOf(focused));
    }

private:
    int tabCount() const { return static_cast<int>(chips().tabs()->size()); }
    bool findButtonShown() const { return chips().findButton()->isVisibleTo(strip()); }

    mutable VirtualAccessibleChildren tabs_;
};

// The button that opens the tab list: a push button, pressed through its action, that names the
// window's key for the same list. The key belongs to the window, so it is no shortcut of the
// button's own (two shortcuts on one key would leave Qt unable to pick either).
class FindButtonInterface : public QAccessibleWidget {
public:
    explicit FindButtonInterface(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::PushButton) {}

    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && button()->isEnabled() && button()->isVisible()) {
            button()->click();
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == pressAction()
                   ? QStringList{TabStrip::findKey().toString(QKeySequence::NativeText)}
                   : QStringList();
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Accelerator) {
            return TabStrip::findKey().toString(QKeySequence::NativeText);
        }
        return QAccessibleWidget::text(t);
    }
};

TabStripInterface* stripInterfaceOf(QObject* strip) {
    return strip ? dynamic_cast<TabStripInterface*>(QAccessible::queryAccessibleInterface(strip))
                 : nullptr;
}

// The strip's interface while a listener may hear events; null while accessibility is off.
TabStripInterface* listening(TabStrip& strip) {
    return AccessibleEvents::listening() ? stripInterfaceOf(&strip) : nullptr;
}

QAccessibleInterface* tabStripFactory(const QString& className, QObject* object) {
    if (object && object->isWidgetType() && className == QLatin1String("TabStrip")) {
        return new TabStripInterface(static_cast<TabStrip*>(object));
    }
    // The strip's scroll bar is no child a client can reach (the strip's children are its tabs)
    // and says nothing the focused tab does not; as Qt's scroll bar it would send a value change
    // on every switch that scrolls the row, and Orca 43 asks about each event it gets. Without
    // a value interface Qt 6.4's bridge sends nothing for it (atspiadaptor.cpp, ValueChanged).
    // The strip has one scroll bar of its own, made with it.
    auto* bar = qobject_cast<QScrollBar*>(object);
    if (bar && qobject_cast<TabStrip*>(bar->parentWidget())) {
        return new QAccessibleWidget(bar, QAccessible::ScrollBar);
    }
    auto* button = qobject_cast<QToolButton*>(object);
    if (button && qobject_cast<TabStrip*>(button->parentWidget())) {
        return new FindButtonInterface(button);
    }
    return nullptr;
}

// What tells a screen reader how many tabs there are: Orca 43 says nothing of a page tab list
// the focus enters (formatting.py has no speech for its role) and speaks a notification that
// appears. Made on first use, while a listener hears it.
AccessibleAnnouncer& announcerOf(TabStrip& strip) {
    return AccessibleAnnouncer::of(strip, QStringLiteral("tabStripAnnouncer"));
}

}  // namespace

QAccessible::InterfaceFactory tabStripAccessibleFactory() {
    return tabStripFactory;
}

namespace TabStripAccessibility {

void tabsChanged(TabStrip& strip, const std::vector<TabModelPtr>& previous,
                 const TabRowMetrics::Change& change) {
    TabStripInterface* iface = listening(strip);
    if (!iface) {
        return;
    }
    const std::vector<TabModelPtr>& now = *iface->chips().tabs();
    QHash<QString, const TabModel*> came;
    for (qsizetype i = change.first; i < change.first + change.added; ++i) {
        const TabModelPtr& tab = now[static_cast<size_t>(i)];
        came.insert(tab->id, tab.get());
    }
    QSet<QString> stayed;
    for (qsizetype i = change.first; i < change.first + change.removed; ++i) {
        const TabModelPtr& tab = previous[static_cast<size_t>(i)];
        const auto replacement = came.constFind(tab->id);
        if (replacement == came.constEnd()) {
            iface->madeTabs().remove(tab->id);
            continue;
        }
        stayed.insert(tab->id);
        // A new record for the same tab: a rename, heard only by who met the tab.
        PageTabInterface* known = iface->existing(tab->id);
        if (known && (*replacement)->title != tab->title) {
            send(known, QAccessible::NameChanged);
            if (CloseTabInterface* close = known->existingClose()) {
                send(close, QAccessible::NameChanged);
            }
        }
    }
    const qsizetype newcomers = change.added - static_cast<qsizetype>(stayed.size());
    if (newcomers > kMostCreationEvents) {
        send(iface, QAccessible::ObjectReorder);
    } else if (newcomers > 0) {
        for (qsizetype i = change.first; i < change.first + change.added; ++i) {
            if (!stayed.contains(now[static_cast<size_t>(i)]->id)) {
                send(iface->tabInterface(i), QAccessible::ObjectCreated);
            }
        }
    }
    // Going from one tab to two, or back, gives or takes every tab's close button.
    const bool couldClose = previous.size() > 1;
    if (couldClose == iface->chips().canClose()) {
        return;
    }
    iface->madeTabs().forEach([couldClose](VirtualAccessibleChild* child) {
        auto* tab = static_cast<PageTabInterface*>(child);
        if (!couldClose) {
            send(tab->closeInterface(), QAccessible::ObjectCreated);
            return;
        }
        if (CloseTabInterface* close = tab->existingClose()) {
            send(close, QAccessible::ObjectDestroyed);
            tab->forgetClose();
        }
    });
}

void activeChanged(TabStrip& strip, const QString& previousActive) {
    TabStripInterface* iface = listening(strip);
    if (!iface) {
        return;
    }
    // Qt 6.4's bridge says "selected" for a selection event only (a state change event of the
    // selected state it drops): one for the tab that lost it, so a client that keeps states hears
    // it, and one for the tab that has it now.
    if (PageTabInterface* was = iface->existing(previousActive)) {
        send(was, QAccessible::SelectionRemove);
    }
    PageTabInterface* now = iface->tabInterface(iface->chips().indexOf(strip.activeTabId()));
    if (!now) {
        return;
    }
    send(now, QAccessible::Selection);
}

void focusMoved(TabStrip& strip) {
    TabStripInterface* iface = listening(strip);
    if (!iface || !strip.hasFocus()) {
        return;
    }
    send(iface->focusChild(), QAccessible::Focus);
}

void focusEntered(TabStrip& strip) {
    AccessibleEvents::sendFocusSoon(&strip, [](QWidget* widget) -> QAccessibleInterface* {
        auto* shown = static_cast<TabStrip*>(widget);
        TabStripInterface* iface = listening(*shown);
        if (!iface) {
            return nullptr;
        }
        // After the tab the focus is on, as the next thing said.
        const qsizetype count = static_cast<qsizetype>(iface->chips().tabs()->size());
        QMetaObject::invokeMethod(
            shown,
            [shown, count] {
                if (shown->hasFocus()) {
                    announcerOf(*shown).announce(TabStripTexts::tabCount(count));
                }
            },
            Qt::QueuedConnection);
        return iface->focusChild();
    });
}

// Its title and new place, as one notification: a moved tab neither takes the focus nor changes
// its name, so no other event would say where it went.
void tabMoved(TabStrip& strip, const QString& id) {
    TabStripInterface* iface = listening(strip);
    if (!iface) {
        return;
    }
    const TabStripChips chips = iface->chips();
    const qsizetype at = chips.indexOf(id);
    if (at < 0) {
        return;
    }
    const TabList& tabs = chips.tabs();
    announcerOf(strip).announce(TabStripTexts::tabPlace(
        (*tabs)[static_cast<size_t>(at)]->title, at + 1, static_cast<qsizetype>(tabs->size())));
}

}  // namespace TabStripAccessibility
