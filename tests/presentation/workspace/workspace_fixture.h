#pragma once
// A fresh workspace and a view on it, for the grid's tests.

#include <QImage>
#include <QScreen>
#include <QTest>

#include "application/controllers/workspace_controller.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "support/settle.h"

// A fresh workspace and a view on it. 1000 × 480 gives 4 × 3 cells of 250 × 160.
struct Workspace {
    ProviderScope scope;
    WorkspaceController& controller = scope.read(workspaceControllerProvider);
    GridWorkspaceView view{scope};
    GridWorkspaceCards cards{view};

    explicit Workspace(QSize size = QSize(1000, 480)) {
        view.resize(size);
        view.show();
    }

    // Adds an item and puts it on the given cells; the caller keeps the cells free.
    QString place(qint64 x, qint64 y, qint64 w, qint64 h) {
        controller.addDefaultItem();
        const QString id = controller.state()->items->back()->id;
        controller.resizeItem(id, 1, 1, 1'000'000);
        controller.moveItem(id, x, y, 1'000'000);
        controller.resizeItem(id, w, h, 1'000'000);
        settle();
        return id;
    }

    const DockedItem& item(qsizetype index) const {
        return *(*controller.state()->items)[static_cast<size_t>(index)];
    }

    QRect cellsOf(qsizetype index) const {
        const DockedItem& shown = item(index);
        return QRect(static_cast<int>(shown.x), static_cast<int>(shown.y),
                     static_cast<int>(shown.w), static_cast<int>(shown.h));
    }

    // Where the active mark is, as an item index; -1 when no item is active.
    qsizetype activeIndex() const {
        const auto& state = *controller.state();
        for (size_t i = 0; i < state.items->size(); ++i) {
            if (state.activeItemId == (*state.items)[i]->id) {
                return static_cast<qsizetype>(i);
            }
        }
        return -1;
    }

    QPoint centerOf(qsizetype index) const { return cards.cardRect(index).center().toPoint(); }

    // Just inside the grip's box, away from the icon, where a press still belongs to the grip.
    QPoint gripOf(qsizetype index) const {
        const QRectF box = cards.cardRect(index);
        return (box.bottomRight() - QPointF(4.0 + 17.0, 4.0 + 17.0)).toPoint();
    }

    static void settle() { TestSupport::settle(); }

    void drag(QPoint from, QPoint delta) {
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view, from + delta);
        settle();
        QTest::mouseRelease(&view, Qt::LeftButton, {}, from + delta);
        settle();
    }

    QImage image() { return view.grab().toImage(); }

    // What the window shows now, without painting anything anew: catches missed repaints.
    QImage screen() {
        settle();
        return view.screen()->grabWindow(view.winId()).toImage();
    }
};
