#pragma once

#include "application/controllers/layout_controller.h"
#include "application/providers/provider.h"

// The one LayoutController of a scope, made on first use.
extern const Provider<LayoutController> layoutControllerProvider;
