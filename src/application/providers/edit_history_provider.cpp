/*
 * Reading both controllers inside the factory makes them first, so the scope, which destroys in
 * reverse order, ends the history before them.
 */
#include "application/providers/edit_history_provider.h"

#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"

const Provider<EditHistory> editHistoryProvider{[](ProviderScope& scope) {
    return std::make_unique<EditHistory>(scope.read(layoutControllerProvider),
                                         scope.read(workspaceControllerProvider));
}};
