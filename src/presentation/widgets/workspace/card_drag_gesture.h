#pragma once
// What one press of the primary button on a card turns into: a tap that makes the item active, a
// drag of the body that moves it, or a drag of the grip that resizes it, cell by cell.

#include <QPointF>
#include <QPointer>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "domain/models/docked_item.h"
#include "presentation/widgets/workspace/grid_geometry.h"

class DragEndGuard;
class EditHistory;
class QWidget;
class WorkspaceController;

// A press stays a tap until the pointer travels the drag distance; from then on every pointer
// movement runs one move or resize command, reckoned from the item as it was when the drag
// began. Only the card that was pressed is ever touched. One end path serves a release, a new
// press, and everything that may take the release away (the owner hiding, its window losing
// activation, a dialog opening): the item stays where the last step put it. A drag is one
// gesture of the edit history, so however many cells it crosses it is one step to undo.
class CardDragGesture {
public:
    CardDragGesture(QWidget& owner, WorkspaceController& controller, EditHistory& history);
    ~CardDragGesture();
    CardDragGesture(const CardDragGesture&) = delete;
    CardDragGesture& operator=(const CardDragGesture&) = delete;

    // Ends whatever was recorded, then records a press on the card at `index`.
    void press(qsizetype index, QPointF globalPosition, bool onGrip);
    // A pointer movement with the button held; `item` is the pressed card's item now.
    void moveTo(QPointF globalPosition, const DockedItemPtr& item, const GridGeometry& grid);
    // The button came up: a press that never became a drag is a tap on `item`.
    void release(const DockedItem& item);
    // Ends the press or drag where it stands.
    void end();

    std::optional<qsizetype> pressedIndex() const;

private:
    enum class Kind : quint8 { none, move, resize };

    struct Press {
        qsizetype index = 0;
        QPointF globalPosition;  // where the button went down; every step counts from here
        bool onGrip = false;
        Kind kind = Kind::none;
        DockedItemPtr origin;  // the item as it was when the drag began
    };

    void start(Press& press, const DockedItemPtr& item);
    void step(const Press& press, QPointF globalPosition, const GridGeometry& grid);

    WorkspaceController& controller_;
    // The history outlives the view in a running window; a test may end it first.
    QPointer<EditHistory> history_;
    std::optional<Press> press_;
    std::unique_ptr<DragEndGuard> guard_;
};
