#pragma once

#include "application/history/edit_history.h"
#include "application/providers/provider.h"

// The one EditHistory of a scope, over that scope's layout and workspace controllers, made on
// first use; it sees every change made after it.
extern const Provider<EditHistory> editHistoryProvider;
