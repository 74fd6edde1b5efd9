#include "win32/SerialCommWatch.h"

#include <windows.h>

namespace win32 {

namespace {

const wchar_t kPortsKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
const wchar_t kDeviceMapKey[] = L"HARDWARE\\DEVICEMAP";

HKEY OpenForNotify(const wchar_t *path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_NOTIFY | KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

SerialCommWatch::SerialCommWatch()
{
    // Manual reset: it stays set until the next Arm, whoever looks at it first.
    m_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

SerialCommWatch::~SerialCommWatch()
{
    if (m_key)
        RegCloseKey(static_cast<HKEY>(m_key)); // also ends the pending notification
    if (m_event)
        CloseHandle(m_event);
}

bool SerialCommWatch::Arm()
{
    if (!m_event)
        return false;
    ResetEvent(m_event);
    // A fresh handle each time: the key may have gone and come back since.
    if (m_key) {
        RegCloseKey(static_cast<HKEY>(m_key));
        m_key = nullptr;
    }
    DWORD filter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
    HKEY key = OpenForNotify(kPortsKey);
    if (!key) {
        // No port at all: only the key's making is worth hearing of.
        key = OpenForNotify(kDeviceMapKey);
        filter = REG_NOTIFY_CHANGE_NAME;
    }
    if (!key)
        return false;
    if (RegNotifyChangeKeyValue(key, FALSE, filter, static_cast<HANDLE>(m_event), TRUE) !=
        ERROR_SUCCESS) {
        RegCloseKey(key);
        return false;
    }
    m_key = key;
    return true;
}

bool SerialCommWatch::Wait(unsigned long ms) const
{
    return m_event && WaitForSingleObject(static_cast<HANDLE>(m_event), ms) == WAIT_OBJECT_0;
}

} // namespace win32
