/*
 * Builds the list of present devices that matter for serial ports, in one pass over SetupAPI's set
 * of all device classes. Each device's class, problem code and instance ID are read first, because
 * they decide whether it is kept; names and the port name are read just for those that are. A text
 * that cannot be read becomes an empty string, so one bad property does not drop its device.
 * Records stay in the order SetupAPI gives them, and the ID parsers and the device name lookup
 * share no state with the listing.
 */
#include "win32/SerialDevices.h"

#include <windows.h>
// initguid.h first, so that devguid.h defines GUID_DEVCLASS_PORTS here.
#include <initguid.h>

#include <cfgmgr32.h>
#include <devguid.h>
#include <setupapi.h>

#include <cwctype>

namespace win32 {

namespace {

std::wstring RegistryProperty(HDEVINFO set, SP_DEVINFO_DATA &device, DWORD property)
{
    // Registry text may lack its final zero. The buffer starts zeroed and the call is told of 1022
    // of its 1024 bytes, so the last character stays zero; a longer text makes the call fail and
    // reads as empty.
    wchar_t text[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                           reinterpret_cast<BYTE *>(text), sizeof text - 2,
                                           nullptr) ||
        type != REG_SZ)
        return {};
    return text;
}

std::wstring InstanceId(HDEVINFO set, SP_DEVINFO_DATA &device)
{
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    if (!SetupDiGetDeviceInstanceIdW(set, &device, id, MAX_DEVICE_ID_LEN, nullptr))
        return {};
    return id;
}

// "PortName" of the device's hardware key, as the port's driver wrote it.
std::wstring PortName(HDEVINFO set, SP_DEVINFO_DATA &device)
{
    // Failure is INVALID_HANDLE_VALUE here, not null as with most registry handles.
    HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE)
        return {};
    wchar_t name[64] = {};
    DWORD type = 0;
    DWORD bytes = sizeof name - 2;
    const LONG rc =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE *>(name), &bytes);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_SZ ? std::wstring(name) : std::wstring();
}

unsigned long ProblemOf(DEVINST instance)
{
    ULONG status = 0;
    ULONG problem = 0;
    if (CM_Get_DevNode_Status(&status, &problem, instance, 0) != CR_SUCCESS)
        return 0;
    // The problem number counts only while DN_HAS_PROBLEM is set. A status that cannot be read
    // gives 0 too, the same as a working device.
    return (status & DN_HAS_PROBLEM) ? problem : 0;
}

// Four hexadecimal digits after key ("VID_"), anywhere in id, any case.
bool HexAfter(const std::wstring &id, const wchar_t *key, unsigned short &value)
{
    std::wstring upper;
    for (const wchar_t c : id)
        upper += wchar_t(std::towupper(c));
    // Only id was put in upper case, so key must be upper case already, and four characters long
    // for the offsets below. "USB\VID_12" has the key at 4 and would need 12 characters but has
    // 10: false.
    const size_t at = upper.find(key);
    if (at == std::wstring::npos || at + 4 + 4 > upper.size())
        return false;
    unsigned number = 0;
    // "1A86" goes 1, 26, 424, 6790, which is 0x1A86; four digits always fit an unsigned short.
    for (size_t i = at + 4; i < at + 8; ++i) {
        const wchar_t c = upper[i];
        if (c >= L'0' && c <= L'9')
            number = number * 16 + unsigned(c - L'0');
        else if (c >= L'A' && c <= L'F')
            number = number * 16 + unsigned(c - L'A' + 10);
        else
            return false;
    }
    value = static_cast<unsigned short>(number);
    return true;
}

} // namespace

bool UsbIdsOf(const std::wstring &id, unsigned short &vendor, unsigned short &product)
{
    // Both numbers go through locals, so the caller's variables stay untouched unless both were
    // found.
    unsigned short v = 0;
    unsigned short p = 0;
    if (!HexAfter(id, L"VID_", v) || !HexAfter(id, L"PID_", p))
        return false;
    vendor = v;
    product = p;
    return true;
}

bool IsBluetoothLink(const std::wstring &instanceId)
{
    static const std::wstring prefix = L"BTHENUM\\";
    if (instanceId.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::towupper(instanceId[i]) != prefix[i])
            return false;
    }
    return true;
}

std::vector<SerialDevice> SerialDevices()
{
    std::vector<SerialDevice> devices;
    HDEVINFO set =
        SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return devices;
    SP_DEVINFO_DATA data{};
    // SetupAPI rejects the structure unless its size is set before the first call.
    data.cbSize = sizeof data;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &data); ++index) {
        SerialDevice device;
        device.portsClass = IsEqualGUID(data.ClassGuid, GUID_DEVCLASS_PORTS) != 0;
        device.problem = ProblemOf(data.DevInst);
        device.instanceId = InstanceId(set, data);
        const bool usb = UsbIdsOf(device.instanceId, device.usbVendor, device.usbProduct);
        // A USB adapter with problem 28 is kept though it is in no Ports class; a working USB
        // mouse is skipped.
        if (!device.portsClass && !(device.problem != 0 && usb))
            continue;
        device.bluetooth = IsBluetoothLink(device.instanceId);
        device.friendlyName = RegistryProperty(set, data, SPDRP_FRIENDLYNAME);
        // A device without a driver often has no friendly name, but still a description.
        if (device.friendlyName.empty())
            device.friendlyName = RegistryProperty(set, data, SPDRP_DEVICEDESC);
        if (device.portsClass)
            device.portName = PortName(set, data);
        devices.push_back(device);
    }
    SetupDiDestroyDeviceInfoList(set);
    return devices;
}

bool DosDeviceExists(const std::wstring &portName)
{
    wchar_t target[1024] = {};
    return !portName.empty() && QueryDosDeviceW(portName.c_str(), target, 1024) != 0;
}

} // namespace win32
