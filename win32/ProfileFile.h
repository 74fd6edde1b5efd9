#pragma once

#include <cstddef>
#include <string>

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

} // namespace win32
