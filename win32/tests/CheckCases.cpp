// The calls behind the check of this computer, under Wine: USB and Bluetooth
// instance IDs read, a port that is not there, the route to this computer, and
// the settings files looked at without being changed.
#include "Check.h"
#include "Scratch.h"

#include "win32/CommOpenProbe.h"
#include "win32/FileChecks.h"
#include "win32/RouteTo.h"
#include "win32/SerialDevices.h"

#include <windows.h>

namespace {

// The expected outcome of one UsbIdsOf call; vendor and product are 0 where read is false.
struct UsbRow
{
    const char *name;
    std::wstring id;
    bool read;
    unsigned short vendor;
    unsigned short product;
};

struct LinkRow
{
    const char *name;
    std::wstring id;
    bool bluetooth;
};

void UsbIdCases()
{
    // The FTDI row joins its parts with "+" instead of "&", which does not matter as the keys are
    // searched for anywhere. "12G4" stops at the G, and "VID_12" ends two digits early.
    const UsbRow rows[] = {
        {"USB instance", L"USB\\VID_1A86&PID_7523\\5&2F3A0C&0&2", true, 0x1A86, 0x7523},
        {"FTDI bus instance", L"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", true, 0x0403, 0x6001},
        {"lower case", L"usb\\vid_10c4&pid_ea60\\0001", true, 0x10C4, 0xEA60},
        {"Bluetooth link", L"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&1",
         false, 0, 0},
        {"not hexadecimal", L"USB\\VID_12G4&PID_0001\\1", false, 0, 0},
        {"cut short", L"USB\\VID_12", false, 0, 0},
    };
    for (const UsbRow &row : rows) {
        // Set to zero anew for each row, so the rows that fail also show that UsbIdsOf left both
        // variables alone, even where the product part by itself could be read.
        unsigned short vendor = 0;
        unsigned short product = 0;
        CHECK_EQ(row.name, win32::UsbIdsOf(row.id, vendor, product), row.read);
        CHECK_EQ(row.name, vendor, row.vendor);
        CHECK_EQ(row.name, product, row.product);
    }
    const LinkRow links[] = {
        {"Bluetooth link", L"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&1",
         true},
        {"any case", L"BthEnum\\{00001101-0000-1000-8000-00805F9B34FB}\\7&1", true},
        {"USB adapter", L"USB\\VID_1A86&PID_7523\\5&2F3A0C&0&2", false},
        {"shorter than the prefix", L"BTH", false},
    };
    for (const LinkRow &row : links)
        CHECK_EQ(row.name, win32::IsBluetoothLink(row.id), row.bluetooth);
}

// Checks against the machine the test runs on. The list may be empty, in which case the loop
// checks nothing, and COM199 must not exist there.
void DeviceCases()
{
    // Whatever SetupAPI lists (Wine: nothing) is a port or a USB device with a problem.
    for (const win32::SerialDevice &device : win32::SerialDevices())
        CHECK_EQ("listed device",
                 device.portsClass || (device.problem != 0 && device.usbVendor != 0), true);
    CHECK_EQ("no device name for a port that is not there", win32::DosDeviceExists(L"COM199"),
             false);
    CHECK_EQ("no device name for no port", win32::DosDeviceExists(L""), false);

    const win32::CommOpenTry missing = win32::TryOpenCommPort(L"COM199", 3000);
    CHECK_EQ("missing port: not timed out", missing.timedOut, false);
    CHECK_EQ("missing port: not found", missing.error == win32::CommOpenError::NotFound, true);
    // 2 is ERROR_FILE_NOT_FOUND, which counts as NotFound.
    CHECK_EQ("missing port: its code", missing.systemError, 2UL);
    // The wording belongs to the system and its language, so only its presence is checked.
    CHECK_EQ("system text for a code", win32::SystemErrorText(2).empty(), false);
}

// 0x7F000001 is the loopback address with its first number, 127 (0x7F), in the highest byte.
void RouteCases()
{
    // Wine answers GetBestRoute2 with ERROR_NOT_SUPPORTED: the older call answers.
    const win32::RouteFacts route = win32::RouteTo(0x7F000001);
    CHECK_EQ("route to this computer", route.found, true);
    CHECK_EQ("asked with the older call", route.askedWith, std::string("GetBestRoute"));
    CHECK_EQ("its adapter described", route.adapterKnown, true);
}

// Takes one settings file and its lock file through their states in a fixed order: each step
// relies on what the steps before it made, locked or closed.
void FileCases()
{
    const std::wstring folder = scratch::Folder(L"zorvex-checks-");
    const std::wstring file = folder + L"\\Zorva.ini";
    const std::wstring lock = folder + L"\\Zorva.ini.busy";
    // Leftovers of an earlier run would break the checks for missing files; when there are none,
    // these calls fail harmlessly.
    DeleteFileW(file.c_str());
    DeleteFileW(lock.c_str());
    CHECK_EQ("folder", win32::PathStateOf(folder).kind == win32::PathKind::Folder, true);
    CHECK_EQ("missing file", win32::PathStateOf(file).kind == win32::PathKind::Missing, true);
    CHECK_EQ("folder takes files", win32::FolderAddFileError(folder), 0UL);

    // Opened with no sharing, so it has to be closed before the checks below can open the file.
    HANDLE written =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD count = 0;
    // 11 bytes: nine for "[Dome AP]" and two for the line end, without the string's final zero.
    // The size check below expects the same number.
    WriteFile(written, "[Dome AP]\r\n", 11, &count, nullptr);
    CloseHandle(written);
    const win32::PathState state = win32::PathStateOf(file);
    CHECK_EQ("file", state.kind == win32::PathKind::File, true);
    CHECK_EQ("file size", state.size, 11ULL);
    CHECK_EQ("file not read-only", state.readOnly, false);
    CHECK_EQ("file opens for reading and writing", win32::ReadWriteOpenError(file), 0UL);
    // Read back after the look that opens for writing, to show that it neither emptied nor changed
    // the file.
    CHECK_EQ("file unchanged by the look", scratch::FileBytes(file), std::string("[Dome AP]\r\n"));

    unsigned long error = 0;
    CHECK_EQ("lock file missing", win32::LockStateOf(lock, error) == win32::LockState::Missing,
             true);
    // A look that created the file would leave it behind for this check to find.
    CHECK_EQ("lock file not made by the look",
             win32::PathStateOf(lock).kind == win32::PathKind::Missing, true);
    // OPEN_ALWAYS makes the lock file. Full sharing lets the look open it while this handle is
    // open, so that the lock on its byte, not the open handle, is what separates Free from Held.
    HANDLE holder = CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, 0, nullptr);
    CHECK_EQ("lock file free", win32::LockStateOf(lock, error) == win32::LockState::Free, true);
    // Zeroed, it places the lock at offset 0; the call then locks one byte there. Windows allows
    // this though the file is empty, and the flag makes a refusal return at once instead of
    // waiting.
    OVERLAPPED at{};
    LockFileEx(holder, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
    CHECK_EQ("lock file held", win32::LockStateOf(lock, error) == win32::LockState::Held, true);
    // Closing the handle releases its lock but leaves the file, so the next state is Free and not
    // Missing.
    CloseHandle(holder);
    CHECK_EQ("lock file free again", win32::LockStateOf(lock, error) == win32::LockState::Free,
             true);

    // Holds only on a system set to the Western European code page; another locale fails here.
    CHECK_EQ("ANSI code page", win32::AnsiCodePage(), 1252U);
    DeleteFileW(file.c_str());
    DeleteFileW(lock.c_str());
}

} // namespace

// The groups do not depend on each other, and a failed check is counted without stopping the rest.
void CheckCases()
{
    UsbIdCases();
    DeviceCases();
    RouteCases();
    FileCases();
}
