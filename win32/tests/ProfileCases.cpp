// The settings file through the profile service: reads, writes, defaults,
// long values, and the failures whose error code must reach the caller.
#include "Check.h"
#include "Scratch.h"

#include "win32/Folders.h"
#include "win32/ProfileFile.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

using scratch::FileBytes;

std::wstring ScratchFolder()
{
    return scratch::Folder(L"zorvex-profile-");
}

using Code = unsigned long;
const std::wstring kMissing = L"<missing>";

using win32::ReadIniString;
using win32::WriteIniString;

void ReadWriteCases(const std::wstring &ini)
{
    CHECK_EQ("no file yet", ReadIniString(ini, L"Lab", L"Port", L"54372"), L"54372");
    CHECK_EQ("first write", WriteIniString(ini, L"Lab", L"Port", L"1234"), 0ul);
    CHECK_EQ("first write", FileBytes(ini), "[Lab]\r\nPort=1234\r\n");
    CHECK_EQ("changed", WriteIniString(ini, L"Lab", L"Port", L"99"), 0ul);
    CHECK_EQ("second key", WriteIniString(ini, L"Lab", L"Active", L"WiFi"), 0ul);
    CHECK_EQ("other section", WriteIniString(ini, L"Caf\u00E9 [5G]", L"ComPort", L"3"), 0ul);
    // A new file is in the ANSI code page. Wine puts no blank line before a
    // new section; Windows does.
    CHECK_EQ("file", FileBytes(ini),
             "[Lab]\r\nPort=99\r\nActive=WiFi\r\n[Caf\xE9 [5G]]\r\nComPort=3\r\n");
    CHECK_EQ("read back", ReadIniString(ini, L"Lab", L"Port", kMissing), L"99");
    CHECK_EQ("any case", ReadIniString(ini, L"LAB", L"active", kMissing), L"WiFi");
    CHECK_EQ("odd section", ReadIniString(ini, L"Caf\u00E9 [5G]", L"ComPort", kMissing), L"3");
    CHECK_EQ("missing key", ReadIniString(ini, L"Lab", L"Protocol", L"-1"), L"-1");
    CHECK_EQ("missing section", ReadIniString(ini, L"Home", L"Port", L"54372"), L"54372");
    CHECK_EQ("empty default", ReadIniString(ini, L"Home", L"Active", L""), L"");

    // Longer than the first buffer: read whole. Longer than asked for: cut.
    const std::wstring longValue(3000, L'v');
    CHECK_EQ("long value written", WriteIniString(ini, L"Lab", L"HostStr", longValue), 0ul);
    CHECK_EQ("long value", ReadIniString(ini, L"Lab", L"HostStr", kMissing), longValue);
    CHECK_EQ("cut value", ReadIniString(ini, L"Lab", L"HostStr", kMissing, 700),
             std::wstring(700, L'v'));
    CHECK_EQ("value just fits", ReadIniString(ini, L"Lab", L"HostStr", kMissing, 3000), longValue);
    CHECK_EQ("value one too long", ReadIniString(ini, L"Lab", L"HostStr", kMissing, 2999),
             std::wstring(2999, L'v'));
    CHECK_EQ("long default cut", ReadIniString(ini, L"Lab", L"None", longValue, 10),
             std::wstring(10, L'v'));
}

// Failed writes give their error code.
void FailureCases(const std::wstring &folder, const std::wstring &ini)
{
    // A missing folder: nothing to read, and a write fails with its code.
    const std::wstring lost = win32::JoinPath(folder, L"no such folder\\Zorva.ini");
    CHECK_EQ("missing folder read", ReadIniString(lost, L"Lab", L"Port", L"54372"), L"54372");
    CHECK_EQ("missing folder write", WriteIniString(lost, L"Lab", L"Port", L"1"),
             Code(ERROR_PATH_NOT_FOUND));
    CHECK_EQ("missing folder stays missing", FileBytes(lost), "<none>");

    // A folder where the file should be.
    const std::wstring folderInstead = win32::JoinPath(folder, L"Folder.ini");
    CreateDirectoryW(folderInstead.c_str(), nullptr);
    CHECK_EQ("folder for a file", WriteIniString(folderInstead, L"Lab", L"Port", L"1"),
             Code(ERROR_ACCESS_DENIED));

    // Another program holds the file open without sharing it.
    const HANDLE held = CreateFileW(ini.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    CHECK_EQ("file held open", held != INVALID_HANDLE_VALUE, true);
    CHECK_EQ("file held open", WriteIniString(ini, L"Lab", L"Port", L"1"),
             Code(ERROR_SHARING_VIOLATION));
    CloseHandle(held);
    CHECK_EQ("released", WriteIniString(ini, L"Lab", L"Port", L"2"), 0ul);
    CHECK_EQ("released", ReadIniString(ini, L"Lab", L"Port", kMissing), L"2");
}

void ReadOnlyCases()
{
    // A read-only file, made so before Wine started (with-readonly-file.sh:
    // Wine run as root writes a file whose read-only attribute is set).
    if (std::getenv("ZORVEX_NO_READONLY_FILE")) {
        std::printf("note: no read-only file on this machine; that case is left out\n");
        return;
    }
    // A bare file name would be looked for in the Windows folder.
    wchar_t current[MAX_PATH + 1];
    GetCurrentDirectoryW(MAX_PATH + 1, current);
    const std::wstring readOnly = win32::JoinPath(current, L"readonly.ini");
    CHECK_EQ("read-only file there", FileBytes(readOnly), "[Lab]\r\nPort=7\r\n");
    CHECK_EQ("read-only file read", ReadIniString(readOnly, L"Lab", L"Port", kMissing), L"7");
    CHECK_EQ("read-only file write", WriteIniString(readOnly, L"Lab", L"Port", L"8"),
             Code(ERROR_ACCESS_DENIED));
    CHECK_EQ("read-only file unchanged", FileBytes(readOnly), "[Lab]\r\nPort=7\r\n");
}

} // namespace

void ProfileCases()
{
    const std::wstring folder = ScratchFolder();
    const std::wstring ini = win32::JoinPath(folder, L"Zorva.ini");
    DeleteFileW(ini.c_str());
    ReadWriteCases(ini);
    FailureCases(folder, ini);
    ReadOnlyCases();
}
