#pragma once

#include "host/AddressCheck.h"

#include <QByteArray>

// The remembered controller address on Linux: a Host on the network the
// computer's Wi-Fi is connected to rather than behind a default route
// somewhere else. Sends nothing.

// routes is the kernel's IPv4 routing table as /proc/net/route gives it;
// wifiInterface the connected Wi-Fi device ("wlan0"), empty when none.
DoctorCheck CheckRoute(const QString &host, const QByteArray &routes, const QString &wifiInterface);

// The same where the Wi-Fi interface is not known (the line that says why an
// address did not answer): fails only for an address behind a gateway or on
// no network of this computer.
DoctorCheck CheckRouteFromHere(const QString &host, const QByteArray &routes);

QByteArray SystemRoutes(); // /proc/net/route
