#pragma once

class TMainForm;

// Tells an Arvik-60 controller to change its Wi-Fi protocol to the one selected.
void RunProtocolSwap(TMainForm &main);
