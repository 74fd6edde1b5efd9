#pragma once

#include <cstdint>
#include <string>

namespace win32 {

// The one-operation lock of the Windows program: an exclusive lock on the
// first byte of a file (created when missing), taken without waiting. The open
// handle holds it; closing the handle releases it, and the system releases it
// with a holder that dies. The file itself stays.
struct LockAttempt
{
    enum class Result
    {
        Taken,
        Busy,   // another handle holds it
        Failed, // the file cannot be opened or locked: see error
    };
    Result result = Result::Failed;
    std::intptr_t handle = 0; // when Taken
    std::wstring error;
};

LockAttempt TryLockFile(const std::wstring &path);
void UnlockFile(std::intptr_t handle);

} // namespace win32
