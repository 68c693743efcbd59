// The accessible interfaces of the grid (the list, its items, the out-of-view badge), their
// factory, and the events that tell listeners what a rebuild changed.
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <algorithm>

#include "domain/models/docked_item.h"
#include "presentation/widgets/workspace/cell_arithmetic.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"

namespace {

// Beyond this many items in one rebuild, listeners are told to read the list again instead of
// hearing of each item: cheaper for both sides.
constexpr qsizetype kItemsAnnouncedOneByOne = 32;

// Screen coordinates of items far out of view are kept within what an int and the bridge hold.
constexpr double kCoordinateLimit = 1 << 28;

using EventSink = void (*)(QAccessibleEvent*);

EventSink& eventSink() {
    static EventSink sink = nullptr;
    return sink;
}

void deliver(QAccessibleEvent* event) {
    if (EventSink sink = eventSink()) {
        sink(event);
        return;
    }
    QAccessible::updateAccessibility(event);
}

QRect toScreen(const GridWorkspaceView& view, const QRectF& local) {
    const auto clampCoordinate = [](double value) {
        return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
    };
    const QPointF origin = view.mapToGlobal(QPointF(0.0, 0.0));
    const QRectF global = local.translated(origin);
    return QRectF(QPointF(clampCoordinate(global.left()), clampCoordinate(global.top())),
                  QPointF(clampCoordinate(global.right()), clampCoordinate(global.bottom())))
        .toAlignedRect();
}

// Something of the view that has no widget of its own: an item or the out-of-view badge.
class GridPartAccessible : public QAccessibleInterface {
public:
    explicit GridPartAccessible(GridWorkspaceView* view) : view_(view) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const GridWorkspaceView* view = view_.data();
        return view ? view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        GridWorkspaceView* view = view_.data();
        return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    const GridWorkspaceView* view() const { return view_.data(); }

private:
    QPointer<GridWorkspaceView> view_;
};

// One docked item: named by its title, described by where it stands, selected while active.
class GridItemAccessible : public GridPartAccessible {
public:
    GridItemAccessible(GridWorkspaceView* view, qsizetype index)
        : GridPartAccessible(view), index_(index) {}

    qsizetype index() const { return index_; }

    bool isValid() const override { return item() != nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override {
        const DockedItem* shown = item();
        if (!shown) {
            return {};
        }
        if (kind == QAccessible::Name) {
            return shown->title;
        }
        if (kind == QAccessible::Description) {
            using CellArithmetic::saturatingAdd;
            // Counted from 1, as a listener counts columns and rows.
            return QStringLiteral("列 %1、行 %2、幅 %3、高さ %4")
                .arg(saturatingAdd(shown->x, 1))
                .arg(saturatingAdd(shown->y, 1))
                .arg(shown->w)
                .arg(shown->h);
        }
        return {};
    }

    QRect rect() const override {
        const GridWorkspaceView* shown = liveView();
        if (!shown) {
            return {};
        }
        return toScreen(*shown, GridWorkspaceCards(*shown).cardRect(index_));
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        const GridWorkspaceView* shown = liveView();
        if (!shown) {
            state.invalid = true;
            return state;
        }
        const GridWorkspaceCards cards(*shown);
        state.selectable = true;
        state.focusable = true;
        state.selected = cards.isCardActive(index_);
        state.active = state.selected;
        state.focused = state.selected && shown->hasFocus();
        const bool inView = cards.cardRect(index_).intersects(QRectF(shown->rect()));
        state.invisible = !inView;
        state.offscreen = !inView;
        return state;
    }

private:
    const DockedItem* item() const {
        const GridWorkspaceView* shown = view();
        return shown ? GridWorkspaceCards(*shown).item(index_) : nullptr;
    }
    // The view while this item still stands on it.
    const GridWorkspaceView* liveView() const {
        const GridWorkspaceView* shown = view();
        return shown && GridWorkspaceCards(*shown).item(index_) ? shown : nullptr;
    }

    qsizetype index_;
};

// The badge that counts the items out of view; there while it is shown.
class OutOfViewAccessible : public GridPartAccessible {
public:
    using GridPartAccessible::GridPartAccessible;

    bool isValid() const override { return liveView() != nullptr; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text kind) const override {
        const GridWorkspaceView* shown = liveView();
        if (kind != QAccessible::Name || !shown) {
            return {};
        }
        return GridWorkspaceCards(*shown).outOfViewBadge().accessibleName();
    }
    QRect rect() const override {
        const GridWorkspaceView* shown = liveView();
        if (!shown) {
            return {};
        }
        return toScreen(*shown,
                        GridWorkspaceCards(*shown).outOfViewBadge().rectIn(QSizeF(shown->size())));
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = !isValid();
        state.readOnly = true;
        return state;
    }

private:
    // The view while the badge is shown on it.
    const GridWorkspaceView* liveView() const {
        const GridWorkspaceView* shown = view();
        return shown && GridWorkspaceCards(*shown).outOfViewBadge().isShown() ? shown : nullptr;
    }
};

// The view: a list of its items, then the badge while it is shown. Item interfaces are made on
// the first request and kept until their item goes or the view does.
class GridWorkspaceAccessible : public QAccessibleWidget {
public:
    explicit GridWorkspaceAccessible(GridWorkspaceView* view)
        : QAccessibleWidget(view, QAccessible::List), badge_(new OutOfViewAccessible(view)) {
        badgeId_ = QAccessible::registerAccessibleInterface(badge_);
    }

    ~GridWorkspaceAccessible() override {
        for (const QAccessible::Id id : std::as_const(items_)) {
            QAccessible::deleteAccessibleInterface(id);
        }
        QAccessible::deleteAccessibleInterface(badgeId_);
    }

    int childCount() const override {
        const GridWorkspaceCards cards = this->cards();
        return static_cast<int>(cards.cardCount()) + (cards.outOfViewBadge().isShown() ? 1 : 0);
    }

    QAccessibleInterface* child(int index) const override {
        const qsizetype count = cards().cardCount();
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (index < count) {
            return item(index);
        }
        return badge_;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == badge_) {
            return badge_->isValid() ? static_cast<int>(cards().cardCount()) : -1;
        }
        const auto* item = dynamic_cast<const GridItemAccessible*>(child);
        if (!item || item->view() != view() || !item->isValid()) {
            return -1;
        }
        return static_cast<int>(item->index());
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const GridWorkspaceView* shown = view();
        if (badge_->isValid() && badge_->rect().contains(x, y)) {
            return badge_;
        }
        const auto hit = cards().cardAt(shown->mapFromGlobal(QPointF(x, y)));
        return hit ? item(*hit) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const GridWorkspaceView* shown = view();
        if (!shown->hasFocus()) {
            return nullptr;
        }
        const auto active = cards().activeIndex();
        return active ? item(*active) : nullptr;
    }

    // The interface of an item, made now if nobody asked for it before.
    GridItemAccessible* item(qsizetype index) const {
        const auto found = items_.constFind(index);
        if (found != items_.cend()) {
            return static_cast<GridItemAccessible*>(QAccessible::accessibleInterface(*found));
        }
        auto* made = new GridItemAccessible(view(), index);
        items_.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // The interface of an item if a listener already knows it.
    GridItemAccessible* madeItem(qsizetype index) const {
        const auto found = items_.constFind(index);
        if (found == items_.cend()) {
            return nullptr;
        }
        return static_cast<GridItemAccessible*>(QAccessible::accessibleInterface(*found));
    }

    // Forgets the interfaces of items from `count` on, telling listeners they went.
    void dropItemsFrom(qsizetype count) {
        for (auto it = items_.begin(); it != items_.end();) {
            if (it.key() < count) {
                ++it;
                continue;
            }
            QAccessibleEvent gone(QAccessible::accessibleInterface(it.value()),
                                  QAccessible::ObjectDestroyed);
            deliver(&gone);
            QAccessible::deleteAccessibleInterface(it.value());
            it = items_.erase(it);
        }
    }

    OutOfViewAccessible* badge() const { return badge_; }

private:
    GridWorkspaceView* view() const { return static_cast<GridWorkspaceView*>(widget()); }
    GridWorkspaceCards cards() const { return GridWorkspaceCards(*view()); }

    mutable QHash<qsizetype, QAccessible::Id> items_;
    OutOfViewAccessible* badge_;
    QAccessible::Id badgeId_ = 0;
};

QAccessibleInterface* workspaceAccessibleFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<GridWorkspaceView*>(object)) {
        return new GridWorkspaceAccessible(view);
    }
    return nullptr;
}

// The view's interface while a listener may hear events; null while accessibility is off.
GridWorkspaceAccessible* listening(GridWorkspaceView& view) {
    if (!QAccessible::isActive() && !eventSink()) {
        return nullptr;
    }
    return dynamic_cast<GridWorkspaceAccessible*>(QAccessible::queryAccessibleInterface(&view));
}

void send(QAccessibleInterface* target, QAccessible::Event type) {
    QAccessibleEvent event(target, type);
    deliver(&event);
}

}  // namespace

void installGridWorkspaceAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(workspaceAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

namespace GridWorkspaceAccessibility {

void itemsAdded(GridWorkspaceView& view, qsizetype first, qsizetype end) {
    GridWorkspaceAccessible* list = listening(view);
    if (!list || end <= first) {
        return;
    }
    if (end - first > kItemsAnnouncedOneByOne) {
        QAccessibleEvent reorder(&view, QAccessible::ObjectReorder);
        deliver(&reorder);
        return;
    }
    for (qsizetype index = first; index < end; ++index) {
        send(list->item(index), QAccessible::ObjectCreated);
    }
}

void itemsRemoved(GridWorkspaceView& view, qsizetype count) {
    if (GridWorkspaceAccessible* list = listening(view)) {
        list->dropItemsFrom(count);
    }
}

void itemChanged(GridWorkspaceView& view, qsizetype index, bool renamed) {
    GridWorkspaceAccessible* list = listening(view);
    GridItemAccessible* item = list ? list->madeItem(index) : nullptr;
    if (!item) {
        return;  // no listener has seen this item yet: it reads it fresh when it does
    }
    send(item, QAccessible::LocationChanged);
    send(item, QAccessible::DescriptionChanged);
    if (renamed) {
        send(item, QAccessible::NameChanged);
    }
}

void activeChanged(GridWorkspaceView& view, const std::vector<qsizetype>& was,
                   const std::vector<qsizetype>& now) {
    GridWorkspaceAccessible* list = listening(view);
    if (!list) {
        return;
    }
    for (const qsizetype index : was) {
        if (std::binary_search(now.begin(), now.end(), index)) {
            continue;
        }
        if (GridItemAccessible* item = list->madeItem(index)) {
            send(item, QAccessible::SelectionRemove);
        }
    }
    for (const qsizetype index : now) {
        if (std::binary_search(was.begin(), was.end(), index)) {
            continue;
        }
        GridItemAccessible* item = list->item(index);
        send(item, QAccessible::Selection);
        if (view.hasFocus()) {
            send(item, QAccessible::Focus);
        }
    }
}

void focusEntered(GridWorkspaceView& view) {
    GridWorkspaceAccessible* list = listening(view);
    const auto active = GridWorkspaceCards(view).activeIndex();
    if (list && active) {
        send(list->item(*active), QAccessible::Focus);
    }
}

void outOfViewChanged(GridWorkspaceView& view, qsizetype before, qsizetype after) {
    GridWorkspaceAccessible* list = listening(view);
    if (!list || before == after) {
        return;
    }
    if (before == 0) {
        send(list->badge(), QAccessible::ObjectCreated);
    } else if (after == 0) {
        send(list->badge(), QAccessible::ObjectDestroyed);
    } else {
        send(list->badge(), QAccessible::NameChanged);
    }
}

void setEventSink(void (*sink)(QAccessibleEvent*)) {
    eventSink() = sink;
}

}  // namespace GridWorkspaceAccessibility
