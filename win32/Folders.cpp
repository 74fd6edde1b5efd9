/*
 * Builds the paths the program keeps its files under and creates the folders they need.
 * SettingsFolder joins each candidate with JoinPath and lets MakeFolderTree decide whether it is
 * usable, falling back to a shorter path and at last to the base itself. FileBesideProgram stands
 * apart and starts from the running module's own path.
 */
#include "win32/Folders.h"

#include <windows.h>

#include <shlobj.h>

#include <vector>

namespace win32 {

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsFolder(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

std::wstring RoamingAppDataFolder()
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)) && path)
        result = path;
    CoTaskMemFree(path); // also when the call failed
    return result;
}

std::wstring JoinPath(const std::wstring &left, const std::wstring &right)
{
    if (left.empty())
        return right;
    size_t leftEnd = left.size();
    // Stops at one character so that a left of just "\" survives as the root. "C:\a\\" and "\b"
    // give "C:\a\b".
    while (leftEnd > 1 && IsSeparator(left[leftEnd - 1]))
        --leftEnd;
    size_t rightStart = 0;
    while (rightStart < right.size() && IsSeparator(right[rightStart]))
        ++rightStart;
    std::wstring joined = left.substr(0, leftEnd);
    if (!IsSeparator(joined.back()))
        joined += L'\\';
    return joined + right.substr(rightStart);
}

bool MakeFolderTree(const std::wstring &path)
{
    if (path.empty())
        return false;
    // Every leading part in turn; those that exist already, or cannot be
    // made (a drive "C:", a server "\\host"), just fail here.
    for (size_t i = 1; i < path.size(); ++i) {
        // A run of separators counts once: "C:\a\\b" tries "C:", then "C:\a", and the whole path
        // after the loop.
        if (IsSeparator(path[i]) && !IsSeparator(path[i - 1]))
            CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    }
    CreateDirectoryW(path.c_str(), nullptr);
    // Judged by what exists now, so a folder that was already there counts as success, and a file
    // of that name does not.
    return IsFolder(path);
}

std::wstring SettingsFolder(const std::wstring &base)
{
    const std::wstring full = JoinPath(JoinPath(base, L"Tarvelle"), L"Zorvex");
    if (MakeFolderTree(full))
        return full;
    const std::wstring shorter = JoinPath(base, L"Zorvex");
    if (MakeFolderTree(shorter))
        return shorter;
    return base;
}

std::wstring FileBesideProgram(const std::wstring &name)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return name;
        // A path that does not fit returns the buffer size itself, so only a smaller length proves
        // the path is whole.
        if (length < buffer.size()) {
            std::wstring program(buffer.data(), length);
            const size_t slash = program.find_last_of(L"\\/");
            return slash == std::wstring::npos ? name : JoinPath(program.substr(0, slash), name);
        }
        buffer.resize(buffer.size() * 2); // a long path: cut short, try again
    }
}

} // namespace win32
