#include "host/OperationLock.h"

#include "win32/OperationLockFile.h"

#include <QDir>

#include <cstdint>

// The lock's handle is kept in m_fd: Windows handles are 32-bit values
// sign-extended, so that other programs of either width can share them.
OperationLock::Outcome OperationLock::tryTake()
{
    if (m_fd >= 0)
        return Outcome::Taken;
    const win32::LockAttempt attempt =
        win32::TryLockFile(QDir::toNativeSeparators(lockPath()).toStdWString());
    switch (attempt.result) {
    case win32::LockAttempt::Result::Taken:
        m_fd = static_cast<int>(attempt.handle);
        return Outcome::Taken;
    case win32::LockAttempt::Result::Busy:
        return Outcome::Busy;
    case win32::LockAttempt::Result::Failed:
        break;
    }
    m_error =
        QStringLiteral("cannot use the lock file %1: %2")
            .arg(QDir::toNativeSeparators(lockPath()), QString::fromStdWString(attempt.error));
    return Outcome::Unavailable;
}

void OperationLock::release()
{
    if (m_fd < 0)
        return;
    win32::UnlockFile(static_cast<std::intptr_t>(m_fd));
    m_fd = -1;
}
