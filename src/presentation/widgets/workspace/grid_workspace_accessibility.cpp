// The accessible interfaces of the grid (the table of its items, the items, the out-of-view
// badge), their factory, and the events that tell listeners what a rebuild changed.
//
// Why a table of one column rather than a list: Orca 43 says how many items a list holds by
// reading the role of every child (speech_generator.py, _generateNumberOfChildren, for the list
// and list-box roles), and its braille looks for the focused child depth first unless the list
// offers a Selection interface (braille_generator.py, focusedItem), which Qt 6.4's bridge does
// not serve; Qt 6.4's bridge keeps no child cache and these items are made on request, so every
// entry into a grid of 10,000 items cost some 20,000 requests. A container with Qt's table
// interface gets the AT-SPI Table interface and the manages-descendants state from the bridge,
// and Orca 43 says its size by rows and columns (generator.py, _generateTable, "table with N
// rows 1 column") without walking it. The items are the table's rows, one an item, each still a
// child at its index, so a client that reads the tree finds every item in order with its name,
// description and states. Rows, not list items: Qt 6.4's bridge marks every list item transient
// (atspiadaptor.cpp, GetState), and libatspi then caches nothing of it, so each look at an item's
// role, parent or states was a round trip; Orca 43 asks for them several times for each event it
// hears. Rows, not cells: Orca 43 speaks a focused cell by reading the cells of its row that are
// showing (script_utilities.py, getShowingCellsInSameRow), so an item out of view would be named
// by nothing. An item's object stands for its record for life and every change to what it shows
// is sent, so a client may keep what it read.
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>

#include "domain/models/cell_arithmetic.h"
#include "domain/models/docked_item.h"
#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/accessible_events.h"
#include "presentation/accessibility/virtual_accessible_child.h"
#include "presentation/accessibility/virtual_accessible_children.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "presentation/widgets/workspace/workspace_texts.h"

namespace {

using AccessibleEvents::send;

// Beyond this many items in one rebuild, listeners are told to read the table again instead of
// hearing of each item: cheaper for both sides.
constexpr qsizetype kItemsAnnouncedOneByOne = 32;

// Screen coordinates of items far out of view are kept within what an int and the bridge hold.
constexpr double kCoordinateLimit = 1 << 28;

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

const GridWorkspaceView* viewOf(const VirtualAccessibleChild& part) {
    return static_cast<const GridWorkspaceView*>(part.owner());
}

// One docked item: named by its title, described by where it stands, selected while active;
// a row of the table, and the one cell of that row.
class GridItemAccessible : public VirtualAccessibleChild, public QAccessibleTableCellInterface {
public:
    GridItemAccessible(GridWorkspaceView* view, const QString& id, qsizetype hint)
        : VirtualAccessibleChild(view, id), hint_(hint) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override {
        const GridWorkspaceView* view = viewOf(*this);
        const qsizetype at = index();
        return view && at >= 0 && GridWorkspaceCards(*view).isCardActive(at);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return index() >= 0 ? 0 : -1; }
    int rowIndex() const override { return static_cast<int>(index()); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Where the item stands in the view's list now, or -1 once it has gone.
    qsizetype index() const {
        const GridWorkspaceView* view = viewOf(*this);
        if (!view) {
            return -1;
        }
        hint_ = GridWorkspaceCards(*view).indexOf(id(), hint_);
        return hint_;
    }
    bool isPresent() const override { return index() >= 0; }
    QAccessible::Role role() const override { return QAccessible::Row; }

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
            return WorkspaceTexts::placeAndSize(saturatingAdd(shown->x, 1),
                                                saturatingAdd(shown->y, 1), shown->w, shown->h);
        }
        return {};
    }

    QRect rect() const override {
        const GridWorkspaceView* view = viewOf(*this);
        const qsizetype at = index();
        if (!view || at < 0) {
            return {};
        }
        return toScreen(*view, GridWorkspaceCards(*view).cardRect(at));
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        const GridWorkspaceView* shown = viewOf(*this);
        const qsizetype at = index();
        if (!shown || at < 0) {
            state.invalid = true;
            return state;
        }
        const GridWorkspaceView& view = *shown;
        const GridWorkspaceCards cards(view);
        state.selectable = true;
        state.focusable = true;
        state.selected = cards.isCardActive(at);
        state.active = state.selected;
        state.focused = state.selected && view.hasFocus();
        const bool inView = cards.cardRect(at).intersects(QRectF(view.rect()));
        state.invisible = !inView;
        state.offscreen = !inView;
        return state;
    }

private:
    const DockedItem* item() const {
        const GridWorkspaceView* view = viewOf(*this);
        const qsizetype at = index();
        return view && at >= 0 ? GridWorkspaceCards(*view).item(at) : nullptr;
    }

    mutable qsizetype hint_;
};

// The badge that counts the items out of view; there while it is shown.
class OutOfViewAccessible : public VirtualAccessibleChild {
public:
    explicit OutOfViewAccessible(GridWorkspaceView* view)
        : VirtualAccessibleChild(view, QStringLiteral("outOfView")) {}

    bool isPresent() const override { return shownOn() != nullptr; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text kind) const override {
        const GridWorkspaceView* view = shownOn();
        if (kind != QAccessible::Name || !view) {
            return {};
        }
        return GridWorkspaceCards(*view).outOfViewBadge().accessibleName();
    }
    QRect rect() const override {
        const GridWorkspaceView* view = shownOn();
        if (!view) {
            return {};
        }
        return toScreen(*view,
                        GridWorkspaceCards(*view).outOfViewBadge().rectIn(QSizeF(view->size())));
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = !isValid();
        state.readOnly = true;
        return state;
    }

private:
    // The view while the badge is shown on it.
    const GridWorkspaceView* shownOn() const {
        const GridWorkspaceView* view = viewOf(*this);
        return view && GridWorkspaceCards(*view).outOfViewBadge().isShown() ? view : nullptr;
    }
};

// What a cell look-up answers for a place that holds no item. Qt 6.4's bridge uses the cell it is
// given without looking (GetRowColumnExtentsAtIndex, GetRowExtentAt, GetColumnExtentAt,
// GetRowHeader and IsSelected read cellAt(row, column)->tableCellInterface()), so a look-up never
// comes back empty: it gives this, which stands for nothing, answers as invalid and lies in no
// row or column.
class NoCellAccessible : public VirtualAccessibleChild, public QAccessibleTableCellInterface {
public:
    explicit NoCellAccessible(GridWorkspaceView* view)
        : VirtualAccessibleChild(view, QStringLiteral("noCell")) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }
    bool isPresent() const override { return false; }
    QAccessible::Role role() const override { return QAccessible::Row; }
    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = true;
        state.invisible = true;
        return state;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return -1; }
    int rowIndex() const override { return -1; }
    int columnExtent() const override { return 0; }
    int rowExtent() const override { return 0; }
    QAccessibleInterface* table() const override { return nullptr; }
};

// The view: a table of one column whose rows are its items, then the badge while it is shown
// (the badge is a child, not a cell). Item interfaces are made on the first request and kept
// until their item goes or the view does.
class GridWorkspaceAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridWorkspaceAccessible(GridWorkspaceView* view)
        : QAccessibleWidget(view, QAccessible::Table),
          badge_(new OutOfViewAccessible(view)),
          noCell_(new NoCellAccessible(view)) {
        badgeId_ = QAccessible::registerAccessibleInterface(badge_);
        noCellId_ = QAccessible::registerAccessibleInterface(noCell_);
    }

    ~GridWorkspaceAccessible() override {
        QAccessible::deleteAccessibleInterface(badgeId_);
        QAccessible::deleteAccessibleInterface(noCellId_);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // ---- the table: one column, one row per item

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        QAccessibleInterface* cell = column == 0 ? item(row) : nullptr;
        return cell ? cell : noCell_;
    }
    int selectedCellCount() const override { return selectedRowCount(); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const int row : selectedRows()) {
            cells.append(item(row));
        }
        return cells;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return static_cast<int>(cards().cardCount()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        const GridWorkspaceCards cards = this->cards();
        QList<int> rows;
        for (qsizetype at = 0; at < cards.cardCount(); ++at) {
            if (cards.isCardActive(at)) {
                rows.append(static_cast<int>(at));
            }
        }
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return cards().isCardActive(row); }
    // Which item is active is the grid's own choice, made by the pointer and the keys.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // ---- the children: the items in order, then the badge

    int childCount() const override {
        const GridWorkspaceCards cards = this->cards();
        return static_cast<int>(cards.cardCount()) + (cards.outOfViewBadge().isShown() ? 1 : 0);
    }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (index < cards().cardCount()) {
            return item(index);
        }
        return badge_;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == badge_) {
            return badge_->isPresent() ? static_cast<int>(cards().cardCount()) : -1;
        }
        const auto* item = dynamic_cast<const GridItemAccessible*>(child);
        if (!item || item->owner() != view()) {
            return -1;
        }
        return static_cast<int>(item->index());
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        if (badge_->isPresent() && badge_->rect().contains(x, y)) {
            return badge_;
        }
        const auto hit = cards().cardAt(view()->mapFromGlobal(QPointF(x, y)));
        return hit ? item(*hit) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        if (!view()->hasFocus()) {
            return nullptr;
        }
        const auto active = cards().activeIndex();
        return active ? item(*active) : nullptr;
    }

    // The interface of the item at this index, made now if nobody asked for it before.
    GridItemAccessible* item(qsizetype index) const {
        const DockedItem* shown = cards().item(index);
        if (!shown) {
            return nullptr;
        }
        GridWorkspaceView* owner = view();
        return static_cast<GridItemAccessible*>(items_.obtain(
            shown->id, [&] { return new GridItemAccessible(owner, shown->id, index); }));
    }

    // The interface of the item at this index if a listener already knows it.
    GridItemAccessible* madeItem(qsizetype index) const {
        const DockedItem* shown = cards().item(index);
        return shown ? static_cast<GridItemAccessible*>(items_.find(shown->id)) : nullptr;
    }

    VirtualAccessibleChildren& items() const { return items_; }
    OutOfViewAccessible* badge() const { return badge_; }

private:
    GridWorkspaceView* view() const { return static_cast<GridWorkspaceView*>(widget()); }
    GridWorkspaceCards cards() const { return GridWorkspaceCards(*view()); }

    mutable VirtualAccessibleChildren items_;
    OutOfViewAccessible* badge_;
    NoCellAccessible* noCell_;
    QAccessible::Id badgeId_ = 0;
    QAccessible::Id noCellId_ = 0;
};

QAccessibleInterface* workspaceAccessibleFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<GridWorkspaceView*>(object)) {
        return new GridWorkspaceAccessible(view);
    }
    return nullptr;
}

// The view's interface while a listener may hear events; null while accessibility is off.
GridWorkspaceAccessible* listening(GridWorkspaceView& view) {
    if (!AccessibleEvents::listening()) {
        return nullptr;
    }
    return dynamic_cast<GridWorkspaceAccessible*>(QAccessible::queryAccessibleInterface(&view));
}

}  // namespace

QAccessible::InterfaceFactory gridWorkspaceAccessibleFactory() {
    return workspaceAccessibleFactory;
}

namespace GridWorkspaceAccessibility {

void itemsAdded(GridWorkspaceView& view, const std::vector<qsizetype>& places) {
    GridWorkspaceAccessible* table = listening(view);
    if (!table || places.empty()) {
        return;
    }
    if (static_cast<qsizetype>(places.size()) > kItemsAnnouncedOneByOne) {
        QAccessibleEvent reorder(&view, QAccessible::ObjectReorder);
        send(reorder);
        return;
    }
    for (const qsizetype index : places) {
        send(table->item(index), QAccessible::ObjectCreated);
    }
}

void itemsGone(GridWorkspaceView& view) {
    if (GridWorkspaceAccessible* table = listening(view)) {
        table->items().removeAbsent();
    }
}

void itemChanged(GridWorkspaceView& view, qsizetype index, bool moved, bool renamed) {
    GridWorkspaceAccessible* table = listening(view);
    GridItemAccessible* item = table ? table->madeItem(index) : nullptr;
    if (!item) {
        return;  // no listener has seen this item yet: it reads it fresh when it does
    }
    if (moved) {
        // No location change: Qt 6.4's bridge drops it (atspiadaptor.cpp, LocationChanged). The
        // description change carries no text, and Orca 43 cannot speak it, but it is what tells
        // a client that keeps descriptions (libatspi does) to read this one again.
        send(item, QAccessible::DescriptionChanged);
        // So the focused item's new place is announced, as a key moves it. A card the pointer
        // drags is not: each step would be a sentence, and each sentence a round of requests.
        const GridWorkspaceCards cards(view);
        if (view.hasFocus() && cards.isCardActive(index) && !cards.isPointerHolding()) {
            cards.announcer().announce(item->text(QAccessible::Description));
        }
    }
    if (renamed) {
        send(item, QAccessible::NameChanged);
    }
}

void activeChanged(GridWorkspaceView& view, const std::vector<qsizetype>& was,
                   const std::vector<qsizetype>& now) {
    GridWorkspaceAccessible* table = listening(view);
    if (!table) {
        return;
    }
    for (const qsizetype index : was) {
        if (std::binary_search(now.begin(), now.end(), index)) {
            continue;
        }
        if (GridItemAccessible* item = table->madeItem(index)) {
            send(item, QAccessible::SelectionRemove);
        }
    }
    for (const qsizetype index : now) {
        if (std::binary_search(was.begin(), was.end(), index)) {
            continue;
        }
        GridItemAccessible* item = table->item(index);
        send(item, QAccessible::Selection);
        if (view.hasFocus()) {
            send(item, QAccessible::Focus);
        }
    }
}

void focusEntered(GridWorkspaceView& view) {
    AccessibleEvents::sendFocusSoon(&view, [](QWidget* widget) -> QAccessibleInterface* {
        auto* shown = static_cast<GridWorkspaceView*>(widget);
        GridWorkspaceAccessible* table = listening(*shown);
        const auto active = GridWorkspaceCards(*shown).activeIndex();
        return table && active ? table->item(*active) : nullptr;
    });
}

void outOfViewChanged(GridWorkspaceView& view, qsizetype before, qsizetype after) {
    GridWorkspaceAccessible* table = listening(view);
    if (!table || before == after) {
        return;
    }
    if (before == 0) {
        send(table->badge(), QAccessible::ObjectCreated);
    } else if (after == 0) {
        send(table->badge(), QAccessible::ObjectDestroyed);
    } else {
        send(table->badge(), QAccessible::NameChanged);
    }
}

}  // namespace GridWorkspaceAccessibility
