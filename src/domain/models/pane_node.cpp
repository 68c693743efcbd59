/*
 * Copies a split with new children; both are replaced, so a caller that changes one passes the
 * other along.
 */
#include "domain/models/pane_node.h"

std::shared_ptr<const PaneSplit> PaneSplit::copyWith(PaneNodePtr newFirst,
                                                     PaneNodePtr newSecond) const {
    return std::make_shared<const PaneSplit>(axis, std::move(newFirst), std::move(newSecond), 0.5);
}
