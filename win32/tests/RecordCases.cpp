// A record written as one locked change: the keys in order, what a failure
// leaves, and the lock beside the file that writers take turns on.
#include "Check.h"
#include "Scratch.h"

#include "win32/Folders.h"
#include "win32/ProfileFile.h"
#include "win32/ProfileLock.h"

#include <windows.h>

namespace {

using scratch::FileBytes;
// Serves as input and as expected result: SetFile takes it to mean "leave no file", and FileBytes
// returns it for a missing one, so a case can tell an absent file from an empty one.
const std::string kNoFile = scratch::NoFile;

std::wstring ScratchFolder()
{
    return scratch::Folder(L"zorvex-record-");
}

// Puts the file into a known state. The delete comes first for both outcomes, and its failure is
// ignored because the file may not exist yet.
void SetFile(const std::wstring &path, const std::string &bytes)
{
    DeleteFileW(path.c_str());
    if (bytes == kNoFile)
        return;
    // The bytes go to disk untranslated, so "\r\n" and single bytes such as E9 stay as the case
    // gives them.
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Whether nobody holds the file's lock now.
bool LockFree(const std::wstring &path)
{
    // The temporary lives only to the end of this expression, so a lock it gets is gone again
    // before the caller's next step. A wait of 0 makes the answer immediate.
    return win32::ProfileLock(path, 0).error() == 0;
}

using Code = unsigned long;
using win32::WriteIniKeys;
// Port is 7 here while the cases below try to write 1, so any write that slips through shows in
// the bytes.
const std::string kStart = "[Lab]\r\nPort=7\r\n";

void WriteCases(const std::wstring &ini, const std::wstring &lockFile)
{
    struct Write
    {
        const char *name;
        // kNoFile here starts the row without a file.
        std::string before;
        std::wstring section;
        // Order matters: keys the section lacks are expected on disk in this order.
        win32::IniEntries entries;
        std::string after;
    };
    // In the second row Active and Port keep their places, HostStr goes to the end of [Lab], and
    // the Port=9 of [Work] stays, so a key is matched within its section only. The third row
    // expects U+00E9 on disk as the single ANSI byte E9.
    const Write writes[] = {
        {"new file",
         kNoFile,
         L"Lab",
         {{L"Port", L"1"}, {L"Active", L"WiFi"}, {L"ComPort", L"3"}},
         "[Lab]\r\nPort=1\r\nActive=WiFi\r\nComPort=3\r\n"},
        {"keys changed in place, new ones after them",
         "[Lab]\r\nActive=Serial\r\nPort=7\r\n[Work]\r\nPort=9\r\n",
         L"Lab",
         {{L"Port", L"1"}, {L"Active", L"WiFi"}, {L"HostStr", L"10.0.0.2"}},
         "[Lab]\r\nActive=WiFi\r\nPort=1\r\nHostStr=10.0.0.2\r\n[Work]\r\nPort=9\r\n"},
        {"new section after the others",
         "[Work]\r\nPort=9\r\n",
         L"Caf\u00E9",
         {{L"Port", L"2"}, {L"ComPort", L"4"}},
         "[Work]\r\nPort=9\r\n[Caf\xE9]\r\nPort=2\r\nComPort=4\r\n"},
        {"one key written twice: the last value",
         kNoFile,
         L"Lab",
         {{L"Port", L"1"}, {L"Port", L"2"}},
         "[Lab]\r\nPort=2\r\n"},
        {"no keys: the file as it was", "[Work]\r\nPort=9\r\n", L"Lab", {}, "[Work]\r\nPort=9\r\n"},
    };
    for (const Write &write : writes) {
        // The rows share one path, so each must replace what the row before it left. The lock file
        // is not reset.
        SetFile(ini, write.before);
        CHECK_EQ(write.name, WriteIniKeys(ini, write.section, write.entries, 0), 0ul);
        CHECK_EQ(write.name, FileBytes(ini), write.after);
        // The lock is let go, and its file stays, empty.
        CHECK_EQ(write.name, LockFree(ini), true);
        CHECK_EQ(write.name, FileBytes(lockFile), "");
    }
}

void LockCases(const std::wstring &ini)
{
    {
        // Another holder keeps the lock for longer than the wait: nothing is
        // written. Locks are per open file, so one in this process serves.
        SetFile(ini, kStart);
        // Needs a name: it holds the lock until the closing brace, and all the checks in this
        // block depend on that.
        const win32::ProfileLock other(ini, 0);
        CHECK_EQ("lock held elsewhere", other.error(), 0ul);
        CHECK_EQ("lock held elsewhere", WriteIniKeys(ini, L"Lab", {{L"Port", L"1"}}, 100),
                 Code(ERROR_LOCK_VIOLATION));
        CHECK_EQ("lock held elsewhere, no wait", WriteIniKeys(ini, L"Lab", {{L"Port", L"1"}}, 0),
                 Code(ERROR_LOCK_VIOLATION));
        // Taking the lock directly gives the same code as WriteIniKeys does above.
        CHECK_EQ("lock held elsewhere", win32::ProfileLock(ini, 50).error(),
                 Code(ERROR_LOCK_VIOLATION));
        CHECK_EQ("lock held elsewhere", FileBytes(ini), kStart);
    }
    // No wait is needed, since the other holder was destroyed at the brace above.
    CHECK_EQ("lock let go by the other holder",
             WriteIniKeys(ini, L"Lab", {{L"Port", L"1"}, {L"Active", L"WiFi"}}, 0), 0ul);
    CHECK_EQ("lock let go by the other holder", FileBytes(ini),
             "[Lab]\r\nPort=1\r\nActive=WiFi\r\n");
}

void FailureCases(const std::wstring &folder, const std::wstring &ini)
{
    // The first write fails: its code, and nothing after it is written.
    SetFile(ini, kStart);
    // Share mode 0 makes other opens of the settings file fail with a sharing violation. The lock
    // is a separate file, so it can still be taken and the failure comes from the write itself.
    const HANDLE held = CreateFileW(ini.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    CHECK_EQ("file held open", held != INVALID_HANDLE_VALUE, true);
    CHECK_EQ("file held open",
             WriteIniKeys(ini, L"Lab", {{L"Port", L"1"}, {L"Active", L"WiFi"}}, 0),
             Code(ERROR_SHARING_VIOLATION));
    CHECK_EQ("file held open: lock let go", LockFree(ini), true);
    // Must come before FileBytes, whose own open would otherwise be refused and give kNoFile
    // instead of the contents.
    CloseHandle(held);
    CHECK_EQ("file held open", FileBytes(ini), kStart);

    // No folder: the lock file cannot be made, and says why.
    const std::wstring lost = win32::JoinPath(folder, L"no such folder\\Zorva.ini");
    CHECK_EQ("missing folder", WriteIniKeys(lost, L"Lab", {{L"Port", L"1"}}, 0),
             Code(ERROR_PATH_NOT_FOUND));
    CHECK_EQ("missing folder", FileBytes(lost), kNoFile);
}

} // namespace

void RecordCases()
{
    const std::wstring folder = ScratchFolder();
    const std::wstring ini = win32::JoinPath(folder, L"Zorva.ini");
    const std::wstring lockFile = win32::JoinPath(folder, L"Zorva.ini.lock");
    // WriteCases reads the lock file at this path, so the name is checked first.
    CHECK_EQ("lock file name", win32::ProfileLock::LockPathFor(ini), lockFile);
    WriteCases(ini, lockFile);
    LockCases(ini);
    FailureCases(folder, ini);
}
