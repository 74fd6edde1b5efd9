#pragma once

#include "ops/OperationOutcome.h"

class OperationContext;

// Tells an Arvik-60 controller to change its Wi-Fi protocol to the one selected.
OperationOutcome RunProtocolSwap(OperationContext &context);
