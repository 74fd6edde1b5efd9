#pragma once

#include "cli/CliCommands.h"
#include "ops/OperationOutcome.h"

struct CliOptions;
class TerminalContext;

// Runs the operation a command of the table names, as zorvexctl sets it up
// from the command line.
OperationOutcome RunCliOperation(CliOperation operation, const CliOptions &options,
                                 TerminalContext &context);
