#pragma once

class OperationHost;

// The Switch command: an interface switch after confirmation, or the protocol
// swap right after the protocol selector was used on an Arvik-60 controller.
void RunSwitch(OperationHost &host);

// The switching steps: over serial to Wi-Fi, over TCP or UDP to serial.
bool RunActivateWiFi(OperationHost &host);
bool RunActivateSerialFromTcp(OperationHost &host);
bool RunActivateSerialFromUdp(OperationHost &host);
