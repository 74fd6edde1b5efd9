/*
 * Defines the link's log category, whose debug lines stay silent until logging rules enable them.
 */
#include "link/LinkLog.h"

Q_LOGGING_CATEGORY(lcLink, "zorvex.link", QtWarningMsg)
