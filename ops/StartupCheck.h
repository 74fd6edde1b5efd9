#pragma once

#include "ops/OperationOutcome.h"

class OperationContext;

// The check of the remembered link when the main window is first shown.
OperationOutcome RunStartupCheck(OperationContext &context);
