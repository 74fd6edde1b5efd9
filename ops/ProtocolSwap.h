#pragma once

#include "ops/OperationOutcome.h"

class OperationHost;

// Tells an Arvik-60 controller to change its Wi-Fi protocol to the one selected.
OperationOutcome RunProtocolSwap(OperationHost &host);
