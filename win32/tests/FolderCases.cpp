// Where the settings live: the roaming application-data folder of the test's
// Wine prefix, the program's sub-folders and the two fall-backs.
#include "Check.h"

#include "win32/Folders.h"

#include <windows.h>

namespace {

bool IsFolder(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFile(const std::wstring &path)
{
    CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

// A new, empty folder for one case.
std::wstring FreshBase(const wchar_t *name)
{
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring base = win32::JoinPath(
        temp, L"zorvex-folders-" + std::to_wstring(GetCurrentProcessId()) + L"\\" + name);
    win32::MakeFolderTree(base);
    return base;
}

void JoinCases()
{
    struct Join
    {
        const char *name;
        std::wstring left, right, joined;
    };
    const Join joins[] = {
        {"plain", L"C:\\Users\\ann", L"Tarvelle", L"C:\\Users\\ann\\Tarvelle"},
        {"left ends in a separator", L"C:\\Users\\ann\\", L"Zorva.ini",
         L"C:\\Users\\ann\\Zorva.ini"},
        {"separators on both sides", L"C:\\a\\\\", L"\\\\b", L"C:\\a\\b"},
        {"forward slashes", L"C:/a/", L"/b", L"C:/a\\b"},
        {"drive root", L"C:\\", L"Zorvex", L"C:\\Zorvex"},
        {"empty left", L"", L"Zorva.ini", L"Zorva.ini"},
        {"separator alone", L"\\", L"x", L"\\x"},
    };
    for (const Join &join : joins)
        CHECK_EQ(join.name, win32::JoinPath(join.left, join.right), join.joined);
}

void RoamingCases()
{
    // The shell's folder is the one Wine made for the prefix's user.
    const std::wstring roaming = win32::RoamingAppDataFolder();
    wchar_t appData[MAX_PATH + 1] = L"";
    GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH + 1);
    CHECK_EQ("roaming folder", roaming.empty(), false);
    CHECK_EQ("roaming folder is APPDATA", roaming, std::wstring(appData));
    CHECK_EQ("roaming folder exists", IsFolder(roaming), true);
    const std::wstring settings = win32::SettingsFolder(roaming);
    CHECK_EQ("settings folder", settings, roaming + L"\\Tarvelle\\Zorvex");
    CHECK_EQ("settings folder made", IsFolder(settings), true);
    CHECK_EQ("settings folder again", win32::SettingsFolder(roaming + L"\\"), settings);
}

// Under a base of a case's own: the program's sub-folders, the fall-backs when
// they cannot be made, and folder trees.
void FreshBaseCases()
{
    const std::wstring fresh = FreshBase(L"fresh");
    CHECK_EQ("fresh base", win32::SettingsFolder(fresh), fresh + L"\\Tarvelle\\Zorvex");
    CHECK_EQ("fresh base made", IsFolder(fresh + L"\\Tarvelle\\Zorvex"), true);

    // A file where a folder should go stands in for one that cannot be made.
    const std::wstring blocked = FreshBase(L"blocked");
    MakeFile(blocked + L"\\Tarvelle");
    CHECK_EQ("first fall-back", win32::SettingsFolder(blocked), blocked + L"\\Zorvex");
    CHECK_EQ("first fall-back made", IsFolder(blocked + L"\\Zorvex"), true);
    const std::wstring bothBlocked = FreshBase(L"both");
    MakeFile(bothBlocked + L"\\Tarvelle");
    MakeFile(bothBlocked + L"\\Zorvex");
    CHECK_EQ("second fall-back", win32::SettingsFolder(bothBlocked), bothBlocked);

    // No base at all: the folders are relative to the current folder.
    const std::wstring current = FreshBase(L"current");
    SetCurrentDirectoryW(current.c_str());
    CHECK_EQ("empty base", win32::SettingsFolder(L""), std::wstring(L"Tarvelle\\Zorvex"));
    CHECK_EQ("empty base made", IsFolder(current + L"\\Tarvelle\\Zorvex"), true);

    const std::wstring deep = FreshBase(L"deep") + L"\\a\\b\\c";
    CHECK_EQ("deep tree", win32::MakeFolderTree(deep), true);
    CHECK_EQ("under a file", win32::MakeFolderTree(bothBlocked + L"\\Zorvex\\x"), false);
    CHECK_EQ("nothing", win32::MakeFolderTree(L""), false);
}

} // namespace

void FolderCases()
{
    JoinCases();
    RoamingCases();
    FreshBaseCases();

    const std::wstring beside = win32::FileBesideProgram(L"tst_win32.exe");
    CHECK_EQ("program beside itself", IsFile(beside), true);
    const std::wstring help = win32::FileBesideProgram(L"Zorva.chm");
    CHECK_EQ("help file beside the program", help.substr(0, help.size() - 9),
             beside.substr(0, beside.size() - 13));
}
