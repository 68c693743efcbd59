/*
 * The factory ignores its scope, because this controller is built from no other.
 */
#include "application/providers/layout_provider.h"

const Provider<LayoutController> layoutControllerProvider{
    [](ProviderScope&) { return std::make_unique<LayoutController>(); }};
