/*
 * Feeds fixed routing tables and host and port texts to the checks and compares the DoctorCheck
 * they return. Each test slot is paired with a _data slot that Qt Test runs first to fill its
 * rows. The route rows drive two functions: CheckRoute when the Wi-Fi interface is given, possibly
 * as an empty name, and CheckRouteFromHere when it is not known. Because the tables are constants,
 * the results do not depend on the network of the computer running the test.
 */
#include "host/NetworkChecks.h"

#include <QTest>

// Whether the remembered controller address is on the Wi-Fi network, read
// from routing tables as the kernel gives them. Nothing is sent anywhere.
class TestNetworkChecks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void route_data();
    void route();
    void address_data();
    void address();
};

namespace {

// A laptop on a wired network (default route) and on the controller's access
// point on Wi-Fi; addresses as /proc/net/route writes them.
const QByteArray kBoth =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
    "eth0\t000200C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
    "wlan0\t004DA8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n";
const QByteArray kWiredOnly =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
// Only the heading line, so a parser must skip it and end up with no routes.
const QByteArray kNoRoutes =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

} // namespace

void TestNetworkChecks::route_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("routes");
    QTest::addColumn<QString>("wifi"); // "?": not known (the line after a failed exchange)
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("found");

    QTest::newRow("on the Wi-Fi network") << "192.168.77.1" << kBoth << "wlan0" << true
                                          << "on the Wi-Fi network (wlan0, 192.168.77.0/24)";
    QTest::newRow("behind the default route elsewhere")
        << "10.9.8.7" << kBoth << "wlan0" << false
        << "through the default route on eth0 via 192.0.2.1";
    // Both the default route and the /24 on eth0 match here; the expected text names the /24, the
    // more specific one.
    QTest::newRow("on the wired network, not the Wi-Fi")
        << "192.0.2.50" << kBoth << "wlan0" << false << "the route to 192.0.2.0/24 on eth0";
    // An empty name stands for Wi-Fi that is not connected, unlike "?", which read as not known
    // selects the other function.
    QTest::newRow("Wi-Fi not connected")
        << "192.168.77.1" << kWiredOnly << "" << false << "default route on eth0";
    QTest::newRow("no network at all") << "192.168.77.1" << kNoRoutes << "wlan0" << false
                                       << "on no network this computer is connected to";
    // Loopback passes even with an empty table and no Wi-Fi, so it cannot depend on finding a
    // route.
    QTest::newRow("this computer")
        << "127.0.0.1" << kNoRoutes << "" << true << "127.0.0.1 is this computer";
    // The same host and table fail above when Wi-Fi is known to be wlan0; without that knowledge,
    // a directly attached network is enough.
    QTest::newRow("Wi-Fi not known, on a network here")
        << "192.0.2.50" << kBoth << "?" << true << "on the network of eth0 (192.0.2.0/24)";
    QTest::newRow("Wi-Fi not known, behind a gateway")
        << "10.9.8.7" << kBoth << "?" << false << "default route on eth0 via 192.0.2.1";
    QTest::newRow("Wi-Fi not known, no network")
        << "192.168.77.1" << kNoRoutes << "?" << false << "on no network";
}

void TestNetworkChecks::route()
{
    QFETCH(QString, host);
    QFETCH(QByteArray, routes);
    QFETCH(QString, wifi);
    QFETCH(bool, ok);
    QFETCH(QString, found);
    // "?" is a marker of this test alone and is never passed on as an interface name.
    const DoctorCheck check =
        wifi == "?" ? CheckRouteFromHere(host, routes) : CheckRoute(host, routes, wifi);
    QCOMPARE(check.ok, ok);
    // The expected text is a fragment, so wording around it may change freely; on failure the full
    // text is printed.
    QVERIFY2(check.found.contains(found), qPrintable(check.found));
    // A remedy must be present exactly when the check fails.
    QCOMPARE(check.remedy.isEmpty(), ok);
}

void TestNetworkChecks::address_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("ok");
    QTest::newRow("address and port") << "127.0.0.1"
                                      << "54372" << true;
    QTest::newRow("port 0") << "127.0.0.1"
                            << "0" << false;
    QTest::newRow("port too large") << "127.0.0.1"
                                    << "70000" << false;
    QTest::newRow("empty host") << ""
                                << "54372" << false;
    // A name passes without being an IPv4 address, while the IPv6 address below is refused.
    QTest::newRow("host name") << "controller.local"
                               << "54372" << true;
    QTest::newRow("blank inside") << "con troller"
                                  << "54372" << false;
    QTest::newRow("IPv6") << "::1"
                          << "54372" << false;
}

void TestNetworkChecks::address()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(bool, ok);
    QCOMPARE(CheckAddress(host, port).ok, ok);
}

// Creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestNetworkChecks)
#include "tst_networkchecks.moc"
