#pragma once
// How a PanelRow looks, for tests; not part of the widget's interface.

#include "presentation/widgets/sidebar/panel_row.h"

class PanelRowLook {
public:
    explicit PanelRowLook(const PanelRow& row) : row_(row) {}

    // Raised above its neighbours while it is being dragged.
    bool isLifted() const { return row_.lifted_; }

private:
    const PanelRow& row_;
};
