#include "presentation/widgets/workspace/grid_workspace_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>

#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"

namespace {

// Cards have no widgets, so the view's accessible interface hands out one light interface per
// card: its title as the name, and selected while it is the active item.
class CardAccessible : public QAccessibleInterface {
public:
    CardAccessible(GridWorkspaceView* view, qsizetype index) : view_(view), index_(index) {}

    bool isValid() const override { return shown() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const GridWorkspaceView* view = shown();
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

    QString text(QAccessible::Text kind) const override {
        const GridWorkspaceView* view = shown();
        if (!view || kind != QAccessible::Name) {
            return {};
        }
        return GridWorkspaceCards(*view).cardTitle(index_);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const GridWorkspaceView* view = shown();
        if (!view) {
            return {};
        }
        const QRectF visible =
            GridWorkspaceCards(*view).cardRect(index_).intersected(QRectF(view->rect()));
        if (visible.isEmpty()) {
            return {};
        }
        const QRect local = visible.toAlignedRect();
        return QRect(view->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override {
        QAccessible::State state;
        const GridWorkspaceView* view = shown();
        if (!view) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = GridWorkspaceCards(*view).isCardActive(index_);
        state.active = state.selected;
        state.invisible = rect().isEmpty();
        return state;
    }

private:
    // The view while this card still exists on it.
    const GridWorkspaceView* shown() const {
        const GridWorkspaceView* view = view_.data();
        return view && index_ < GridWorkspaceCards(*view).cardCount() ? view : nullptr;
    }

    QPointer<GridWorkspaceView> view_;
    qsizetype index_;
};

class WorkspaceAccessible : public QAccessibleWidget {
public:
    explicit WorkspaceAccessible(GridWorkspaceView* view)
        : QAccessibleWidget(view, QAccessible::List) {}

    ~WorkspaceAccessible() override {
        for (const auto& [index, id] : children_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override {
        const GridWorkspaceView* shown = view();
        return shown ? static_cast<int>(GridWorkspaceCards(*shown).cardCount()) : 0;
    }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        const auto found = children_.find(index);
        if (found != children_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        auto* card = new CardAccessible(view(), index);
        children_.emplace(index, QAccessible::registerAccessibleInterface(card));
        return card;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : children_) {
            if (QAccessible::accessibleInterface(id) == child) {
                return index;
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const GridWorkspaceView* shown = view();
        if (!shown) {
            return nullptr;
        }
        const auto hit = GridWorkspaceCards(*shown).cardAt(shown->mapFromGlobal(QPointF(x, y)));
        return hit ? child(static_cast<int>(*hit)) : nullptr;
    }

private:
    GridWorkspaceView* view() const { return qobject_cast<GridWorkspaceView*>(widget()); }

    mutable std::map<int, QAccessible::Id> children_;
};

QAccessibleInterface* workspaceAccessibleFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<GridWorkspaceView*>(object)) {
        return new WorkspaceAccessible(view);
    }
    return nullptr;
}

}  // namespace

void installGridWorkspaceAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(workspaceAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
