#pragma once

class OperationHost;

// Asks the controller to reset its Wi-Fi part over whichever link reaches it.
void RunWifiReset(OperationHost &host);
