/*
 * Reads and writes initialization files through the system's profile calls, turning their results
 * into whole strings and error codes. WriteIniKeys puts a ProfileLock around a run of
 * WriteIniString calls; a single write or read takes no lock itself.
 */
#include "win32/ProfileFile.h"

#include "win32/ProfileLock.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace win32 {

std::wstring ReadIniString(const std::wstring &path, const std::wstring &section,
                           const std::wstring &key, const std::wstring &defaultValue,
                           std::size_t maxChars)
{
    const std::size_t limit = std::max<std::size_t>(maxChars, 1) + 1; // with the final zero
    // Starts small and doubles up to limit: with the default maxChars of 1048576 the last size
    // tried is 1048577. For maxChars 0 the limit is 2, and the final cut returns an empty string.
    std::vector<wchar_t> buffer(std::min<std::size_t>(256, limit));
    for (;;) {
        const DWORD size = DWORD(buffer.size());
        const DWORD copied = GetPrivateProfileStringW(
            section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(), size, path.c_str());
        // size - 1 characters copied means the value may have been cut.
        if (copied + 1 < size || size >= limit)
            return std::wstring(buffer.data(), std::min<std::size_t>(copied, maxChars));
        buffer.resize(std::min<std::size_t>(buffer.size() * 2, limit));
    }
}

unsigned long WriteIniString(const std::wstring &path, const std::wstring &section,
                             const std::wstring &key, const std::wstring &value)
{
    // Cleared first so that a code left by an earlier call is not reported as this write's
    // failure.
    SetLastError(ERROR_SUCCESS);
    if (WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()))
        return ERROR_SUCCESS;
    const DWORD code = GetLastError();
    // A failure must never read as success, even without a code.
    return code != ERROR_SUCCESS ? code : ERROR_WRITE_FAULT;
}

unsigned long WriteIniKeys(const std::wstring &path, const std::wstring &section,
                           const IniEntries &entries, unsigned long waitMs)
{
    // Held until the function returns, on the early returns too, so it spans all the writes.
    const ProfileLock lock(path, waitMs);
    if (lock.error() != 0)
        return lock.error();
    for (const auto &[key, value] : entries) {
        const unsigned long code = WriteIniString(path, section, key, value);
        // Entries written before the failure stay in the file; nothing is rolled back.
        if (code != 0)
            return code;
    }
    return 0;
}

} // namespace win32
