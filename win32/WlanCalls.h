#pragma once

#include "win32/WlanSsid.h"

#include <windows.h>
#include <wlanapi.h>

namespace win32 {

// The Native Wifi calls ReadConnectedSsid makes, in one table so that tests can
// stand in for a service with adapters Wine does not have.
struct WlanCalls
{
    DWORD(WINAPI *openHandle)(DWORD, PVOID, PDWORD, PHANDLE) = WlanOpenHandle;
    DWORD(WINAPI *enumInterfaces)(HANDLE, PVOID, PWLAN_INTERFACE_INFO_LIST *) = WlanEnumInterfaces;
    DWORD(WINAPI *queryInterface)
    (HANDLE, const GUID *, WLAN_INTF_OPCODE, PVOID, PDWORD, PVOID *,
     PWLAN_OPCODE_VALUE_TYPE) = WlanQueryInterface;
    VOID(WINAPI *freeMemory)(PVOID) = WlanFreeMemory;
    DWORD(WINAPI *closeHandle)(HANDLE, PVOID) = WlanCloseHandle;
};

WlanReading ReadConnectedSsid(const WlanCalls &calls);

} // namespace win32
