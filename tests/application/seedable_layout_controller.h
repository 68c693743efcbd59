#pragma once

#include "application/controllers/layout_controller.h"

// A layout controller whose state a test or benchmark can set directly.
class SeedableLayoutController : public LayoutController {
public:
    using LayoutController::install;
};
