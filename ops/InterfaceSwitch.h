#pragma once

class TMainForm;

// The Switch command: an interface switch after confirmation, or the protocol
// swap right after the protocol selector was used on an Arvik-60 controller.
void RunSwitch(TMainForm &main);

// The switching steps: over serial to Wi-Fi, over TCP or UDP to serial.
bool RunActivateWiFi(TMainForm &main);
bool RunActivateSerialFromTcp(TMainForm &main);
bool RunActivateSerialFromUdp(TMainForm &main);
