// What a screen reader sees of the tab strip: a page tab list holding every tab (made only when
// asked for), each tab's close button, and the events that tell a listener what changed.
#include "presentation/widgets/center/tab_strip_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"

namespace {

const QString& closeText() {
    static const QString text = QStringLiteral("タブを閉じる");
    return text;
}

// Past this many tabs coming at once (a whole new list), one reorder event says it instead.
constexpr qsizetype kMostCreationEvents = 64;

class TabStripInterface;
class CloseTabInterface;

// What a tab and its close icon share: neither has a QObject of its own (the strip's row makes
// chips only for the tabs in view), and each offers one press action.
class PressableInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QObject* object() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// One tab, whether or not a chip shows it. Keyed by the tab's id, so it stays the same object
// when the tab is renamed or moves along the row.
class PageTabInterface : public PressableInterface {
public:
    PageTabInterface(TabStripInterface* strip, QString id, qsizetype hint)
        : strip_(strip), id_(std::move(id)), hint_(hint) {}
    ~PageTabInterface() override;

    const QString& id() const { return id_; }
    TabStripInterface* stripInterface() const { return strip_; }
    // The index in the strip's list, or -1 once the tab is gone.
    qsizetype index() const;
    QString title() const;
    // The close button, made when first asked for; null while the tab cannot close.
    CloseTabInterface* closeInterface() const;
    CloseTabInterface* existingClose() const;
    void forgetClose();
    // The tab left the list: until the interface is deleted, it still answers as the tab was,
    // so a listener told that it went can still find where it was.
    void markGone(const TabModel& tab, qsizetype index) {
        gone_ = tab.title;
        hint_ = index;
    }

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;

    void doAction(const QString& name) override;

private:
    TabStripInterface* strip_;
    QString id_;
    mutable qsizetype hint_;
    mutable QAccessible::Id closeId_ = 0;
    std::optional<QString> gone_;
};

// The close icon of a tab: a button named after the tab it closes.
class CloseTabInterface : public PressableInterface {
public:
    explicit CloseTabInterface(PageTabInterface* tab) : tab_(tab) {}

    bool isValid() const override;
    QWindow* window() const override { return tab_->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return tab_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PushButton; }
    QAccessible::State state() const override;

    void doAction(const QString& name) override;

private:
    PageTabInterface* tab_;
};

// The strip: a page tab list whose children are all its tabs.
class TabStripInterface : public QAccessibleWidget {
public:
    explicit TabStripInterface(TabStrip* strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList) {}
    ~TabStripInterface() override {
        for (const QAccessible::Id id : std::as_const(tabIds_)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    TabStrip* strip() const { return static_cast<TabStrip*>(widget()); }
    TabStripChips chips() const { return TabStripChips(*strip()); }

    // The interface of the tab at this index, made on first use.
    PageTabInterface* tabInterface(qsizetype index) const {
        const TabList& tabs = chips().tabs();
        if (index < 0 || index >= static_cast<qsizetype>(tabs->size())) {
            return nullptr;
        }
        const QString& id = (*tabs)[static_cast<size_t>(index)]->id;
        if (PageTabInterface* known = existing(id)) {
            return known;
        }
        auto* made = new PageTabInterface(const_cast<TabStripInterface*>(this), id, index);
        tabIds_.insert(id, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    PageTabInterface* existing(const QString& id) const {
        const auto found = tabIds_.constFind(id);
        return found == tabIds_.constEnd()
                   ? nullptr
                   : static_cast<PageTabInterface*>(QAccessible::accessibleInterface(*found));
    }

    void forget(const QString& id) {
        if (const auto found = tabIds_.find(id); found != tabIds_.end()) {
            const QAccessible::Id gone = *found;
            tabIds_.erase(found);
            QAccessible::deleteAccessibleInterface(gone);
        }
    }

    const QHash<QString, QAccessible::Id>& madeTabs() const { return tabIds_; }

    int childCount() const override { return static_cast<int>(chips().tabs()->size()); }
    QAccessibleInterface* child(int index) const override { return tabInterface(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* tab = dynamic_cast<const PageTabInterface*>(child);
        return tab && tab->stripInterface() == this ? static_cast<int>(tab->index()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = strip()->mapFromGlobal(QPoint(x, y));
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
        const TabChip* chip = chips().focusedChip();
        return chip && chip->tab()
                   ? tabInterface(chips().indexOf(chip->tab()->id, chip->indexHint()))
                   : nullptr;
    }

private:
    mutable QHash<QString, QAccessible::Id> tabIds_;
};

// ---- PageTabInterface ------------------------------------------------------------------------

PageTabInterface::~PageTabInterface() {
    if (closeId_) {
        QAccessible::deleteAccessibleInterface(closeId_);
    }
}

qsizetype PageTabInterface::index() const {
    if (gone_) {
        return hint_;
    }
    hint_ = strip_->chips().indexOf(id_, hint_);
    return hint_;
}

QString PageTabInterface::title() const {
    if (gone_) {
        return *gone_;
    }
    const qsizetype at = index();
    return at < 0 ? QString() : (*strip_->chips().tabs())[static_cast<size_t>(at)]->title;
}

CloseTabInterface* PageTabInterface::existingClose() const {
    return closeId_ ? static_cast<CloseTabInterface*>(QAccessible::accessibleInterface(closeId_))
                    : nullptr;
}

CloseTabInterface* PageTabInterface::closeInterface() const {
    if (!strip_->chips().canClose()) {
        return nullptr;
    }
    if (CloseTabInterface* known = existingClose()) {
        return known;
    }
    auto* made = new CloseTabInterface(const_cast<PageTabInterface*>(this));
    closeId_ = QAccessible::registerAccessibleInterface(made);
    return made;
}

void PageTabInterface::forgetClose() {
    if (closeId_) {
        QAccessible::deleteAccessibleInterface(std::exchange(closeId_, 0));
    }
}

bool PageTabInterface::isValid() const {
    return strip_->isValid() && index() >= 0;
}

QWindow* PageTabInterface::window() const {
    return strip_->window();
}

QAccessibleInterface* PageTabInterface::childAt(int x, int y) const {
    CloseTabInterface* close = closeInterface();
    return close && close->rect().contains(x, y) ? close : nullptr;
}

QAccessibleInterface* PageTabInterface::parent() const {
    return strip_;
}

QAccessibleInterface* PageTabInterface::child(int index) const {
    return index == 0 ? closeInterface() : nullptr;
}

int PageTabInterface::childCount() const {
    return strip_->chips().canClose() ? 1 : 0;
}

int PageTabInterface::indexOfChild(const QAccessibleInterface* child) const {
    return child && child == existingClose() ? 0 : -1;
}

QString PageTabInterface::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? title() : QString();
}

QRect PageTabInterface::rect() const {
    const qsizetype at = index();
    if (at < 0 || gone_) {
        return {};
    }
    const QRect local = strip_->chips().chipRect(at);
    return local.translated(strip_->strip()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::State PageTabInterface::state() const {
    QAccessible::State state;
    const qsizetype at = index();
    if (at < 0 || gone_) {
        state.invalid = !gone_;
        state.invisible = true;
        return state;
    }
    const TabStripChips chips = strip_->chips();
    state.focusable = true;
    state.selectable = true;
    state.selected = chips.isActive(at);
    const TabChip* chip = chips.chipFor(id_);
    state.focused = chip && chip->hasFocus();
    if (!chips.isInView(at)) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

void PageTabInterface::doAction(const QString& name) {
    if (name == pressAction() && index() >= 0) {
        strip_->chips().activate(id_);
    }
}

// ---- CloseTabInterface -----------------------------------------------------------------------

bool CloseTabInterface::isValid() const {
    return tab_->isValid() && tab_->stripInterface()->chips().canClose();
}

QString CloseTabInterface::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            return closeText() + QLatin1Char(' ') + tab_->title();
        case QAccessible::Description:
            // What the icon's tooltip says.
            return closeText();
        default:
            return {};
    }
}

QRect CloseTabInterface::rect() const {
    const qsizetype at = tab_->index();
    if (at < 0) {
        return {};
    }
    const TabStripInterface* strip = tab_->stripInterface();
    return strip->chips().closeRect(at).translated(strip->strip()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::State CloseTabInterface::state() const {
    QAccessible::State state;
    const qsizetype at = tab_->index();
    if (at < 0) {
        state.invalid = true;
    } else if (!tab_->stripInterface()->chips().isInView(at)) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

void CloseTabInterface::doAction(const QString& name) {
    if (name == pressAction() && tab_->index() >= 0) {
        tab_->stripInterface()->chips().requestClose(tab_->id());
    }
}

// ---- The chips ---------------------------------------------------------------------------------

TabStripInterface* stripInterfaceOf(QObject* strip) {
    return strip ? dynamic_cast<TabStripInterface*>(QAccessible::queryAccessibleInterface(strip))
                 : nullptr;
}

// A chip stands for the tab it shows: what Qt reports about the chip widget (its focus above
// all) a listener reads as that page tab, with the tab's name, states, close button and action.
class TabChipInterface : public QAccessibleWidget {
public:
    explicit TabChipInterface(TabChip* chip) : QAccessibleWidget(chip, QAccessible::PageTab) {}

    QAccessibleInterface* parent() const override { return stripInterface(); }
    int childCount() const override {
        const PageTabInterface* tab = page();
        return tab ? tab->childCount() : 0;
    }
    QAccessibleInterface* child(int index) const override {
        const PageTabInterface* tab = page();
        return tab ? tab->child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const PageTabInterface* tab = page();
        return tab ? tab->indexOfChild(child) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const PageTabInterface* tab = page();
        return tab ? tab->childAt(x, y) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        const PageTabInterface* tab = page();
        return tab ? tab->text(t) : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        const PageTabInterface* tab = page();
        return tab ? tab->state() : QAccessibleWidget::state();
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (PageTabInterface* tab = page()) {
            tab->doAction(name);
        }
    }

private:
    TabChip* chip() const { return static_cast<TabChip*>(widget()); }
    TabStripInterface* stripInterface() const {
        QWidget* viewport = chip()->parentWidget();
        return stripInterfaceOf(viewport ? viewport->parentWidget() : nullptr);
    }
    PageTabInterface* page() const {
        TabStripInterface* strip = stripInterface();
        if (!strip || !chip()->tab()) {
            return nullptr;
        }
        return strip->tabInterface(strip->chips().indexOf(chip()->tab()->id, chip()->indexHint()));
    }
};

QAccessibleInterface* tabStripFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    if (className == QLatin1String("TabStrip")) {
        return new TabStripInterface(static_cast<TabStrip*>(object));
    }
    if (className == QLatin1String("TabChip")) {
        return new TabChipInterface(static_cast<TabChip*>(object));
    }
    return nullptr;
}

void (*eventSink)(QAccessibleEvent*) = nullptr;

bool eventsWanted() {
    return eventSink || QAccessible::isActive();
}

void deliver(QAccessibleEvent& event) {
    if (eventSink) {
        eventSink(&event);
    } else {
        QAccessible::updateAccessibility(&event);
    }
}

void send(QAccessibleInterface* iface, QAccessible::Event type) {
    QAccessibleEvent event(iface, type);
    deliver(event);
}

}  // namespace

void installTabStripAccessibility() {
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(tabStripFactory);
        installed = true;
    }
}

namespace TabStripAccessibility {

void setEventSink(void (*sink)(QAccessibleEvent*)) {
    eventSink = sink;
}

void tabsChanged(TabStrip& strip, const std::vector<TabModelPtr>& previous,
                 const TabRowMetrics::Change& change) {
    if (!eventsWanted()) {
        return;
    }
    TabStripInterface* iface = stripInterfaceOf(&strip);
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
        if (replacement != came.constEnd()) {
            stayed.insert(tab->id);
            // A new record for the same tab: a rename, heard only by who met the tab.
            PageTabInterface* known = iface->existing(tab->id);
            if (known && (*replacement)->title != tab->title) {
                send(known, QAccessible::NameChanged);
                if (CloseTabInterface* close = known->existingClose()) {
                    send(close, QAccessible::NameChanged);
                }
            }
        } else if (PageTabInterface* known = iface->existing(tab->id)) {
            known->markGone(*tab, i);
            send(known, QAccessible::ObjectDestroyed);
            iface->forget(tab->id);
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
    for (const QAccessible::Id id : iface->madeTabs()) {
        auto* tab = static_cast<PageTabInterface*>(QAccessible::accessibleInterface(id));
        if (couldClose) {
            if (CloseTabInterface* close = tab->existingClose()) {
                send(close, QAccessible::ObjectDestroyed);
                tab->forgetClose();
            }
        } else {
            send(tab->closeInterface(), QAccessible::ObjectCreated);
        }
    }
}

void activeChanged(TabStrip& strip, const QString& previousActive) {
    if (!eventsWanted()) {
        return;
    }
    TabStripInterface* iface = stripInterfaceOf(&strip);
    if (!iface) {
        return;
    }
    QAccessible::State selected;
    selected.selected = true;
    if (PageTabInterface* was = iface->existing(previousActive)) {
        QAccessibleStateChangeEvent event(was, selected);
        deliver(event);
    }
    PageTabInterface* now = iface->tabInterface(iface->chips().indexOf(strip.activeTabId()));
    if (!now) {
        return;
    }
    QAccessibleStateChangeEvent event(now, selected);
    deliver(event);
    send(now, QAccessible::Selection);
}

}  // namespace TabStripAccessibility
