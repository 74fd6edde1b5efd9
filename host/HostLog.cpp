/*
 * Defines the log category for host messages.
 */
#include "host/HostLog.h"

// Below warning, messages stay off unless a logging rule enables them.
Q_LOGGING_CATEGORY(lcHost, "zorvex.host", QtWarningMsg)
