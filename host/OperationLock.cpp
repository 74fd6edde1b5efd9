#include "host/OperationLock.h"

#include <utility>

// The platform's own half, taking and releasing the lock, is in
// OperationLockLinux.cpp and OperationLockWindows.cpp.

OperationLock::OperationLock(QString settingsPath) : m_settingsPath(std::move(settingsPath)) {}

OperationLock::~OperationLock()
{
    release();
}

QString OperationLock::lockPathFor(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".busy");
}
