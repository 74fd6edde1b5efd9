#pragma once

class TMainForm;

// Asks the controller to reset its Wi-Fi part over whichever link reaches it.
void RunWifiReset(TMainForm &main);
