#pragma once

#include "application/controllers/workspace_controller.h"

// A workspace controller whose state a test or benchmark can set directly, so that boards of
// any shape (or of 100,000 items) need not be built through the commands.
class SeedableWorkspaceController : public WorkspaceController {
public:
    using WorkspaceController::install;
};
