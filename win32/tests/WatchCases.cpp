// The registry's change notification for the port list, in the test's own Wine
// prefix: changes made by another program (reg.exe, as a driver's install
// would) and the key going and coming back.
#include "Check.h"

#include "win32/SerialCommPorts.h"
#include "win32/SerialCommWatch.h"

#include <windows.h>

namespace {

const wchar_t kKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
// Long enough for reg.exe to start under Wine on a loaded machine; a change
// that comes is heard at once.
constexpr DWORD kChangeMs = 20000;

// Runs "reg.exe <arguments>" and waits for it; its exit status, or -1.
int RunReg(const std::wstring &arguments)
{
    std::wstring line = L"reg.exe " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = DWORD(-1);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(status);
}

bool MakeKey()
{
    HKEY key = nullptr;
    // HARDWARE\DEVICEMAP lives only until the system stops; so must its keys.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void RemoveKey()
{
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
}

} // namespace

void WatchCases()
{
    RemoveKey();
    CHECK_EQ("key made", MakeKey(), true);
    win32::SerialCommWatch watch;

    CHECK_EQ("armed on the key", watch.Arm(), true);
    CHECK_EQ("nothing changed, nothing told", watch.Wait(0), false);
    CHECK_EQ("reg add",
             RunReg(L"add HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM /v \\Device\\Serial5 "
                    L"/t REG_SZ /d COM5 /f"),
             0);
    CHECK_EQ("a port added is told", watch.Wait(kChangeMs), true);
    CHECK_EQ("and listed", win32::SerialCommPorts(), std::vector<std::wstring>{L"COM5"});
    CHECK_EQ("stays told until armed again", watch.Wait(0), true);

    CHECK_EQ("armed again", watch.Arm(), true);
    CHECK_EQ("cleared by arming", watch.Wait(0), false);
    CHECK_EQ("reg delete",
             RunReg(L"delete HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM /v \\Device\\Serial5 /f"), 0);
    CHECK_EQ("a port removed is told", watch.Wait(kChangeMs), true);
    CHECK_EQ("and gone", win32::SerialCommPorts(), std::vector<std::wstring>{});

    // No serial port at all: the key is not there, its making is what counts.
    RemoveKey();
    CHECK_EQ("armed without the key", watch.Arm(), true);
    CHECK_EQ("nothing made yet", watch.Wait(0), false);
    CHECK_EQ("key made again", MakeKey(), true);
    CHECK_EQ("the key's making is told", watch.Wait(kChangeMs), true);

    CHECK_EQ("armed on the new key", watch.Arm(), true);
    CHECK_EQ("reg add on the new key",
             RunReg(L"add HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM /v \\Device\\VCP0 /t REG_SZ /d "
                    L"COM12 /f"),
             0);
    CHECK_EQ("heard on the new key", watch.Wait(kChangeMs), true);
    CHECK_EQ("listed from the new key", win32::SerialCommPorts(),
             std::vector<std::wstring>{L"COM12"});
    RemoveKey();
}
