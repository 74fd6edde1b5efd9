#pragma once

#include "host/DoctorCheck.h"
#include "win32/CommOpenProbe.h"
#include "win32/SerialDevices.h"

#include <optional>
#include <string>
#include <vector>

// What the serial side of a Windows computer shows, gathered by
// GatherWindowsSerialFacts (SerialFactsWindows.cpp) or given by a test.
struct WindowsSerialFacts
{
    std::vector<std::wstring> listed; // the registry's serial ports ("COM5"), as listed
    std::vector<win32::SerialDevice>
        devices; // SetupAPI's port devices and USB devices with a problem
    std::vector<std::wstring> withDeviceName; // ports Windows has a device name for now
    int remembered = 0;                       // the remembered port's number; 0: none
    std::optional<win32::CommOpenTry> opened; // the remembered port's open, when tried
    bool openPutOff = false; // not tried: a program was talking to the controller
    unsigned long openBoundMs = 0;
};

// The facts of this computer: the remembered port opened once, given at most
// openBoundMs (a Bluetooth link's open waits for its device), unless mayOpen
// is false (a program, maybe this one, is talking to the controller and may
// have the port open itself).
WindowsSerialFacts GatherWindowsSerialFacts(int remembered, unsigned long openBoundMs,
                                            bool mayOpen);

// One check per port (the listed ones and the remembered one, by number): its
// device and whether it is a Bluetooth link or a stale entry, and for the
// remembered one whether it opens. Then one per USB adapter without a working
// driver, with the driver its chip usually needs. Says what to look at where
// Windows cannot tell.
DoctorChecks CheckWindowsSerialPorts(const WindowsSerialFacts &facts);

// What the port list shows beside a port: its device's friendly name without
// the "(COMn)" Windows adds, and a mark for a Bluetooth link; empty when no
// device names the port.
QString WindowsPortDetails(const std::vector<win32::SerialDevice> &devices, int number);

// The usual driver for a USB serial chip by vendor ID ("Silicon Labs CP210x
// VCP driver"), empty for a vendor not in the table.
QString UsualSerialDriver(unsigned short usbVendor, QString *chip = nullptr);
