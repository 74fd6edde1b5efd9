#pragma once

#include "ops/OperationOutcome.h"

class OperationContext;

// Asks the controller to reset its Wi-Fi part over whichever link reaches it.
OperationOutcome RunWifiReset(OperationContext &context);
