/*
 * Turns the system's answer about one address into a pass or a failure with advice.
 * CheckRouteWindows asks routeTo once and then narrows the answer step by step: loopback, no
 * route, an undescribed adapter, an adapter other than Wi-Fi, a router on the Wi-Fi side. What is
 * left is a direct Wi-Fi route, the one result besides loopback and an unusable Host that passes.
 * The helpers above it word the adapters, and AwayFromWifi picks the advice that suits the adapter
 * type.
 */
#include "host/NetworkChecksWindows.h"

#include <QHostAddress>
#include <QStringList>

namespace {

const QString kJoin = QStringLiteral("connect to the controller's own Wi-Fi network (its access "
                                     "point), or correct Host in the settings dialog");

QString Dotted(std::uint32_t address)
{
    return QHostAddress(quint32(address)).toString();
}

// "\"Wi-Fi\" (Intel(R) Wi-Fi 6 AX201, 192.168.4.2/24)"
QString Described(const win32::Adapter &adapter)
{
    // The bracketed part is built from what is there: an adapter with neither a description nor
    // networks is shown by its quoted name alone, without empty brackets.
    QStringList details;
    if (!adapter.description.empty())
        details << QString::fromStdWString(adapter.description);
    for (const win32::Adapter::Network &network : adapter.networks)
        details << QStringLiteral("%1/%2").arg(Dotted(network.address)).arg(network.prefixLength);
    const QString name = QStringLiteral("\"%1\"").arg(QString::fromStdWString(adapter.name));
    return details.isEmpty()
               ? name
               : QStringLiteral("%1 (%2)").arg(name, details.join(QStringLiteral(", ")));
}

// Shared by KindOf and AwayFromWifi, so the name given to the adapter and the advice that follows
// agree on what counts as a VPN.
bool IsVpnLike(unsigned long type)
{
    return type == win32::AdapterPpp || type == win32::AdapterTunnel ||
           type == win32::AdapterVirtual;
}

QString KindOf(unsigned long type)
{
    if (type == win32::AdapterEthernet)
        return QStringLiteral("the Ethernet adapter");
    if (IsVpnLike(type))
        return QStringLiteral("the VPN or virtual adapter");
    return QStringLiteral("the adapter");
}

// Ends the failure text with the adapter that should have carried the address, or says that there
// is none, in which case joining the controller's network cannot work yet.
QString WifiAdapters(const win32::RouteFacts &route)
{
    QStringList names;
    for (const win32::Adapter &adapter : route.wifiAdapters)
        names << QStringLiteral("\"%1\"").arg(QString::fromStdWString(adapter.name));
    if (names.isEmpty())
        return QStringLiteral("this computer shows no Wi-Fi adapter");
    return QStringLiteral("the Wi-Fi adapter is %1").arg(names.join(QStringLiteral(", ")));
}

DoctorCheck AwayFromWifi(const QString &id, const QString &target, const win32::RouteFacts &route)
{
    const unsigned long type = route.adapter.type;
    const QString via = route.viaGateway
                            ? QStringLiteral(" via the router %1").arg(Dotted(route.gateway))
                            : QString();
    const QString found =
        QStringLiteral("%1 would be reached through %2 %3%4, not the Wi-Fi "
                       "adapter (%5)")
            .arg(target, KindOf(type), Described(route.adapter), via, WifiAdapters(route));
    // The VPN advice holds with or without a gateway, so viaGateway is not asked here.
    if (IsVpnLike(type))
        return Failed(id, found,
                      QStringLiteral("a VPN takes the controller's address: disconnect it while "
                                     "you use the controller, or let it reach the local network "
                                     "(its split tunnelling or local network access setting)"));
    // Only a direct Ethernet route means that the cable's own network covers the controller's
    // address, for example both using 192.168.4.x. Through a router the address is merely
    // somewhere else, and the general advice to join the controller's Wi-Fi applies.
    if (type == win32::AdapterEthernet && !route.viaGateway)
        return Failed(id, found,
                      QStringLiteral("an Ethernet connection on the same address range takes the "
                                     "controller's address: unplug its cable or disable that "
                                     "adapter (Settings > Network & internet) while you use the "
                                     "controller"));
    return Failed(id, found, kJoin);
}

} // namespace

DoctorCheck CheckRouteWindows(const QString &host, const RouteQuestion &routeTo)
{
    const QString id = QStringLiteral("network.route");
    QHostAddress address;
    if (!address.setAddress(host.trimmed()) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return Passed(id, QStringLiteral("no address to look for (see network.address)"));
    const QString target = address.toString();
    // Asked before the loopback test because that answer can name the adapter too. The address has
    // been checked as IPv4 by now, so the conversion is valid.
    const win32::RouteFacts route = routeTo(address.toIPv4Address());
    // Only a loopback adapter is named: Wine routes this computer's addresses
    // through its default route.
    if (address.isLoopback())
        return Passed(id, route.adapterKnown && route.adapter.type == win32::AdapterLoopback
                              ? QStringLiteral("%1 is this computer (adapter %2)")
                                    .arg(target, Described(route.adapter))
                              : QStringLiteral("%1 is this computer").arg(target));
    // This test and the next guard the ones below: the adapter's type and description are used
    // only once a route was found and its adapter is known.
    if (!route.found)
        return Failed(id,
                      QStringLiteral("%1 is on no network this computer is connected to (Windows "
                                     "has no route to it, error %2)")
                          .arg(target)
                          .arg(route.error),
                      kJoin);
    if (!route.adapterKnown)
        return Failed(id,
                      QStringLiteral("%1 would be reached through interface %2, which Windows "
                                     "does not describe")
                          .arg(target)
                          .arg(route.index),
                      QStringLiteral("Settings > Network & internet > Advanced network settings "
                                     "shows the adapters: ") +
                          kJoin);
    // The adapter type is judged before the gateway, so a VPN or Ethernet route through a router
    // gets the advice for its adapter instead of the Wi-Fi router message below.
    if (route.adapter.type != win32::AdapterWifi)
        return AwayFromWifi(id, target, route);
    // Being on the Wi-Fi adapter is not enough: a router in between means the computer has joined
    // some other Wi-Fi network than the controller's.
    if (route.viaGateway)
        return Failed(id,
                      QStringLiteral("%1 is not on the Wi-Fi network: it would be reached through "
                                     "the router %2 on the Wi-Fi adapter %3")
                          .arg(target, Dotted(route.gateway), Described(route.adapter)),
                      kJoin);
    return Passed(id, QStringLiteral("%1 is on the Wi-Fi network (adapter %2)")
                          .arg(target, Described(route.adapter)));
}
