/*
 * Defines the category; by default its debug messages are off.
 */
#include "presentation/widgets/center/workspace_save_log.h"

Q_LOGGING_CATEGORY(workspaceSaveLog, "fm.workspace.save", QtInfoMsg)
