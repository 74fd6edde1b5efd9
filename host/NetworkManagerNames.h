#pragma once

#include <QString>

// NetworkManager's D-Bus names, as the Wi-Fi name reader asks them and as the
// tests' stand-in for NetworkManager answers them: one list, so the two cannot
// drift apart.
namespace NetworkManagerNames {
inline const QString Service = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
inline const QString ManagerIface = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString DeviceIface = QStringLiteral("org.freedesktop.NetworkManager.Device");
inline const QString WirelessIface =
    QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
inline const QString ActiveIface =
    QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
inline const QString AccessPointIface =
    QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
inline const QString PropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace NetworkManagerNames
