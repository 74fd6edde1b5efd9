#pragma once

#include "host/DoctorCheck.h"
#include "win32/RouteTo.h"

#include <functional>

// The route to the remembered controller address on Windows: which adapter
// would carry it, and a failure when that is not the Wi-Fi adapter (Ethernet
// on the same address range, a VPN) or when it goes through a router. routeTo
// asks the system (win32::RouteTo) or stands in for it; it is not called for
// a Host that is not an IPv4 address. Sends nothing.
using RouteQuestion = std::function<win32::RouteFacts(std::uint32_t address)>;

DoctorCheck CheckRouteWindows(const QString &host, const RouteQuestion &routeTo);
