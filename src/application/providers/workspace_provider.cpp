#include "application/providers/workspace_provider.h"

const Provider<WorkspaceController> workspaceControllerProvider{
    []() { return std::make_unique<WorkspaceController>(); }};
