/*
 * Judges from the text of a routing table whether an address would be reached directly, over the
 * expected network. ParseRoutes turns the table into routes in host byte order, and RouteVerdict
 * picks the one that fits the address best and words the result. The two public checks differ only
 * in whether the route must be on a given Wi-Fi interface. The table comes in as bytes, so the
 * verdict itself reads no file.
 */
#include "host/NetworkChecks.h"

#include <QFile>
#include <QHostAddress>
#include <QtEndian>

namespace {

struct Route
{
    QString interface;
    quint32 destination = 0; // host order
    quint32 mask = 0;
    quint32 gateway = 0;
};

// "Iface Destination Gateway Flags RefCnt Use Metric Mask ...", addresses in
// hexadecimal: the address bytes in network order read as one native number.
QList<Route> ParseRoutes(const QByteArray &table)
{
    QList<Route> routes;
    const QList<QByteArray> lines = table.split('\n');
    // Starts at 1 because the first line holds the column headings. The empty piece after the last
    // newline has too few fields and is skipped below.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 8)
            continue;
        bool ok1 = false;
        bool ok2 = false;
        bool ok3 = false;
        Route route;
        route.interface = QString::fromLatin1(fields.at(0));
        route.destination = qFromBigEndian(quint32(fields.at(1).toUInt(&ok1, 16)));
        route.gateway = qFromBigEndian(quint32(fields.at(2).toUInt(&ok2, 16)));
        route.mask = qFromBigEndian(quint32(fields.at(7).toUInt(&ok3, 16)));
        if (ok1 && ok2 && ok3)
            routes << route;
    }
    return routes;
}

// Counts the one bits from the top down to the first zero: 0xFFFFFF00 gives 24 and 0 gives 0. For
// a full mask the loop ends when bit is shifted out to zero, giving 32.
int PrefixLength(quint32 mask)
{
    int length = 0;
    for (quint32 bit = 0x80000000u; bit && (mask & bit); bit >>= 1)
        ++length;
    return length;
}

QString Dotted(quint32 address)
{
    return QHostAddress(address).toString();
}

} // namespace

// anyDirect: the Wi-Fi interface is not known here, so an address on any
// network this computer is on passes; one behind a gateway, or on none, fails.
static DoctorCheck RouteVerdict(const QString &host, const QByteArray &routes,
                                const QString &wifiInterface, bool anyDirect)
{
    const QString id = QStringLiteral("network.route");
    QHostAddress address;
    // Text that is not an IPv4 address passes here, so that one bad Host is not reported a second
    // time by this check.
    if (!address.setAddress(host.trimmed()) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return Passed(id, QStringLiteral("no address to look for (see network.address)"));
    if (address.isLoopback())
        return Passed(id, QStringLiteral("%1 is this computer").arg(address.toString()));
    const quint32 target = address.toIPv4Address();
    const Route *best = nullptr;
    const QList<Route> table = ParseRoutes(routes);
    // The longest matching prefix wins, and of equal ones the earlier line stays. A default route
    // has mask 0, so it matches every address but gives way to any narrower match. best points
    // into table, which must therefore outlive it.
    for (const Route &route : table) {
        if ((target & route.mask) == (route.destination & route.mask) &&
            (!best || PrefixLength(route.mask) > PrefixLength(best->mask)))
            best = &route;
    }
    const QString join = QStringLiteral("connect to the controller's own Wi-Fi network (its "
                                        "access point), or correct Host in the settings dialog");
    if (!best)
        return Failed(id,
                      QStringLiteral("%1 is on no network this computer is connected to")
                          .arg(address.toString()),
                      join);
    const bool direct = best->gateway == 0;
    if (direct && anyDirect)
        return Passed(id, QStringLiteral("%1 is on the network of %2 (%3/%4)")
                              .arg(address.toString(), best->interface, Dotted(best->destination))
                              .arg(PrefixLength(best->mask)));
    // Without a Wi-Fi interface name nothing can pass here, and a route through a gateway fails
    // even on the Wi-Fi interface.
    if (best->interface == wifiInterface && !wifiInterface.isEmpty() && direct)
        return Passed(id, QStringLiteral("%1 is on the Wi-Fi network (%2, %3/%4)")
                              .arg(address.toString(), best->interface, Dotted(best->destination))
                              .arg(PrefixLength(best->mask)));
    // With anyDirect only routes through a gateway get this far; otherwise direct routes on
    // another interface do too, and for those the "via" part is left out.
    const QString way = best->mask == 0 ? QStringLiteral("the default route")
                                        : QStringLiteral("the route to %1/%2")
                                              .arg(Dotted(best->destination))
                                              .arg(PrefixLength(best->mask));
    return Failed(
        id,
        QStringLiteral("%1 is not on the Wi-Fi network: it would be reached through "
                       "%2 on %3%4")
            .arg(address.toString(), way, best->interface,
                 direct ? QString() : QStringLiteral(" via %1").arg(Dotted(best->gateway))),
        join);
}

DoctorCheck CheckRoute(const QString &host, const QByteArray &routes, const QString &wifiInterface)
{
    return RouteVerdict(host, routes, wifiInterface, false);
}

DoctorCheck CheckRouteFromHere(const QString &host, const QByteArray &routes)
{
    return RouteVerdict(host, routes, QString(), true);
}

// Reads the table afresh on each call; when it cannot be opened the result is empty, and
// ParseRoutes finds no routes in it.
QByteArray SystemRoutes()
{
    QFile file(QStringLiteral("/proc/net/route"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
