#pragma once
// The save-workspace requests: one info line per request, enabled by default. A header of its
// own, so that the program's message handler can tell these lines apart without the tab area.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(workspaceSaveLog)
