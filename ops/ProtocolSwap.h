#pragma once

class OperationHost;

// Tells an Arvik-60 controller to change its Wi-Fi protocol to the one selected.
void RunProtocolSwap(OperationHost &host);
