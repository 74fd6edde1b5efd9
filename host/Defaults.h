#pragma once

#include <QString>

// The controller's own access-point address, shown as the hint of the Host
// field and used when a network has no saved address.
inline QString DefaultHost()
{
    return QStringLiteral("192.168.77.1");
}

// The controller's default port.
constexpr int DefaultPort = 54372;
