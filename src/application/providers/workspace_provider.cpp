/*
 * The factory ignores its scope, because this controller is built from no other.
 */
#include "application/providers/workspace_provider.h"

const Provider<WorkspaceController> workspaceControllerProvider{
    [](ProviderScope&) { return std::make_unique<WorkspaceController>(); }};
