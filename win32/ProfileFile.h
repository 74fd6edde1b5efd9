#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace win32 {

// No value the program writes comes near this; a longer one is cut here.
constexpr std::size_t kMaxProfileValueChars = 1 << 20;

// The key's value in the section of the initialization file at path, read by
// the system's profile service (trimmed, one pair of matching quotes taken
// off), or defaultValue when the file, the section or the key is missing. At
// most maxChars characters come back: a longer value is cut.
std::wstring ReadIniString(const std::wstring &path, const std::wstring &section,
                           const std::wstring &key, const std::wstring &defaultValue,
                           std::size_t maxChars = kMaxProfileValueChars);

// Writes key=value into the section through the profile service, which
// creates the file, the section or the key as needed. Returns 0, or the
// system error code of the failed write (ERROR_ACCESS_DENIED for a read-only
// file, ERROR_PATH_NOT_FOUND for a missing folder, ...).
unsigned long WriteIniString(const std::wstring &path, const std::wstring &section,
                             const std::wstring &key, const std::wstring &value);

// Keys and their values, in the order they are to be written.
using IniEntries = std::vector<std::pair<std::wstring, std::wstring>>;

// Writes the entries into the section, in order, as WriteIniString does, while
// holding the file's ProfileLock (waited for at most waitMs), so that a writer
// in another process neither comes between them nor writes from a file read
// before them. Returns 0; ERROR_LOCK_VIOLATION when another writer kept the
// lock for the whole wait, with the file untouched; the code of a lock file
// that could not be opened; or the code of the first failed write, after
// which nothing more is written.
unsigned long WriteIniKeys(const std::wstring &path, const std::wstring &section,
                           const IniEntries &entries, unsigned long waitMs);

} // namespace win32
