#pragma once

#include "application/controllers/workspace_controller.h"
#include "application/providers/provider.h"

// The one WorkspaceController of a scope, made on first use.
extern const Provider<WorkspaceController> workspaceControllerProvider;
