#pragma once

#include "ops/OperationOutcome.h"

class OperationHost;

// The Switch command: an interface switch after confirmation, or the protocol
// swap right after the protocol selector was used on an Arvik-60 controller.
OperationOutcome RunSwitch(OperationHost &host);

// The switching steps: over serial to Wi-Fi (OnWiFi or NotFound), over TCP or
// UDP to serial (OnSerial or NotFound).
OperationOutcome RunActivateWiFi(OperationHost &host);
OperationOutcome RunActivateSerialFromTcp(OperationHost &host);
OperationOutcome RunActivateSerialFromUdp(OperationHost &host);
