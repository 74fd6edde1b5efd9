#pragma once

#include "ops/OperationOutcome.h"

class OperationContext;

// The Switch command: an interface switch after confirmation, or the protocol
// swap right after the protocol selector was used on an Arvik-60 controller.
OperationOutcome RunSwitch(OperationContext &context);

// The switching steps: over serial to Wi-Fi (OnWiFi or NotFound), over TCP or
// UDP to serial (OnSerial or NotFound).
OperationOutcome RunActivateWiFi(OperationContext &context);
OperationOutcome RunActivateSerialFromTcp(OperationContext &context);
OperationOutcome RunActivateSerialFromUdp(OperationContext &context);
