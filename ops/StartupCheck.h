#pragma once

#include "ops/OperationOutcome.h"

class OperationHost;

// The check of the remembered link when the main window is first shown.
OperationOutcome RunStartupCheck(OperationHost &host);
