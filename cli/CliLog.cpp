/*
 * Defines the command line's logging category, quiet below warnings by default.
 */
#include "cli/CliLog.h"

Q_LOGGING_CATEGORY(lcCli, "zorvex.cli", QtWarningMsg)
