#include "application/providers/layout_provider.h"

const Provider<LayoutController> layoutControllerProvider{
    []() { return std::make_unique<LayoutController>(); }};
