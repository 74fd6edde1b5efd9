/*
 * Defines the operations' log category; info messages stay off by default.
 */
#include "ops/OpsLog.h"

Q_LOGGING_CATEGORY(lcOps, "zorvex.ops", QtWarningMsg)
