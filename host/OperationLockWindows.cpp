#include "host/OperationLock.h"

// Windows has no zorvexctl yet: the window is the only program that talks to
// the controller, and its own one-operation rule is enough.
OperationLock::OperationLock(QString settingsPath) : m_settingsPath(std::move(settingsPath)) {}

OperationLock::~OperationLock() = default;

QString OperationLock::lockPathFor(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".busy");
}

OperationLock::Outcome OperationLock::tryTake()
{
    m_fd = 0;
    return Outcome::Taken;
}

void OperationLock::release()
{
    m_fd = -1;
}
