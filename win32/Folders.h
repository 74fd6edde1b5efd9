#pragma once

#include <string>

namespace win32 {

// The user's roaming application-data folder (FOLDERID_RoamingAppData), or
// the empty text when the shell reports none.
std::wstring RoamingAppDataFolder();

// left and right with exactly one separator between them; "\" and "/" both
// count as separators. Just right when left is empty.
std::wstring JoinPath(const std::wstring &left, const std::wstring &right);

// Creates the folder with all its missing parents. True when it exists as a
// folder afterwards, whether or not anything had to be created.
bool MakeFolderTree(const std::wstring &path);

// base\Tarvelle\Zorvex, else base\Zorvex, else base: the first that exists or
// can be created with all its parents. With an empty base these are relative
// to the current folder.
std::wstring SettingsFolder(const std::wstring &base);

// The full path of a file beside the running program (the help file, say).
std::wstring FileBesideProgram(const std::wstring &name);

} // namespace win32
