#pragma once

#include <string>

namespace win32 {

// The lock that keeps the writers of one initialization file, in any number of
// processes, from writing it at the same time: an exclusive byte-range lock
// on the file path + L".lock" beside it. The system drops the lock of a
// process that dies, so nothing is ever left for others to break.
class ProfileLock
{
public:
    // Tries for the lock until it is had or waitMs have passed, sleeping
    // between tries. error() says which.
    ProfileLock(const std::wstring &iniPath, unsigned long waitMs);
    ~ProfileLock();
    ProfileLock(const ProfileLock &) = delete;
    ProfileLock &operator=(const ProfileLock &) = delete;

    // 0 while the lock is held; ERROR_LOCK_VIOLATION when another holder kept
    // it for the whole wait; otherwise the code of the failed open or lock
    // (ERROR_PATH_NOT_FOUND for a missing folder, ...).
    unsigned long error() const { return m_error; }

    static std::wstring LockPathFor(const std::wstring &iniPath);

private:
    void *m_file; // a HANDLE; INVALID_HANDLE_VALUE when not held
    unsigned long m_error = 0;
};

} // namespace win32
