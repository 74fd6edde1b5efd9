#pragma once

#include <string>
#include <vector>

namespace win32 {

// A device as Plug and Play knows it, for the serial checks and the port list:
// the ports of Ports (COM & LPT), and USB devices that have a problem (an
// adapter without a working driver is not in Ports at all).
struct SerialDevice
{
    std::wstring instanceId;      // "USB\VID_1A86&PID_7523\5&2F3A0C&0&2", "BTHENUM\{...}"
    std::wstring friendlyName;    // "USB-SERIAL CH340 (COM5)", else its description
    std::wstring portName;        // "COM5" from its device key; empty when none
    bool portsClass = false;      // listed under Ports (COM & LPT)
    bool bluetooth = false;       // a Bluetooth serial link (IsBluetoothLink)
    unsigned long problem = 0;    // CM_PROB_* (28: no driver installed, 10: failed start); 0: works
    unsigned short usbVendor = 0; // from "VID_xxxx" in the instance ID; 0 when none
    unsigned short usbProduct = 0; // from "PID_xxxx"
};

// The present devices of the Ports class, then the present devices of any
// other class that have a problem code and a USB vendor ID. Empty when
// SetupAPI lists nothing (Wine lists no port devices).
std::vector<SerialDevice> SerialDevices();

// Whether the instance ID is a Bluetooth serial link's ("BTHENUM\...").
bool IsBluetoothLink(const std::wstring &instanceId);

// The USB vendor and product of an instance or hardware ID ("...VID_1A86&PID_7523...").
bool UsbIdsOf(const std::wstring &id, unsigned short &vendor, unsigned short &product);

// Whether Windows has a device name for the port now (QueryDosDevice): false
// for a port whose device is gone, even when the registry still lists it.
bool DosDeviceExists(const std::wstring &portName);

} // namespace win32
