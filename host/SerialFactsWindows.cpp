/*
 * Collects what Windows knows about its serial ports into one record: the listed names, the
 * devices, the names that exist as DOS devices and, for a remembered port above 0, the outcome of
 * a trial open if one is allowed.
 */
#include "host/SerialChecksWindows.h"

#include "win32/SerialCommPorts.h"

WindowsSerialFacts GatherWindowsSerialFacts(int remembered, unsigned long openBoundMs, bool mayOpen)
{
    WindowsSerialFacts facts;
    facts.listed = win32::SerialCommPorts();
    facts.devices = win32::SerialDevices();
    for (const std::wstring &name : facts.listed) {
        if (win32::DosDeviceExists(name))
            facts.withDeviceName.push_back(name);
    }
    facts.remembered = remembered;
    facts.openBoundMs = openBoundMs;
    if (remembered > 0) {
        const std::wstring name = L"COM" + std::to_wstring(remembered);
        if (win32::DosDeviceExists(name))
            facts.withDeviceName.push_back(name);
        if (mayOpen)
            facts.opened = win32::TryOpenCommPort(name, openBoundMs);
        // Stays untouched without a remembered port, so it tells a trial that was held back from
        // there being nothing to try.
        facts.openPutOff = !mayOpen;
    }
    return facts;
}
