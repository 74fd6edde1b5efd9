/*
 * Checks the lookup of the connected Wi-Fi network's name, from the raw SSID bytes up to what
 * NetworkManagerName answers over D-Bus. Table rows fix how bytes become a QString; the other
 * tests shape the mock service and compare the answer with the name set there. One mock serves the
 * whole run, so its state is shared: it is started before the first test, reset ahead of every
 * test function and data row, and stopped at the end. A lookup that finds no name is expected to
 * give an empty string, whatever went wrong.
 */
#include "host/NetworkManagerNames.h"
#include "host/NetworkNameLinux.h"
#include "tools/NetworkManagerMock.h"

#include <QTest>

// The Wi-Fi name against NetworkManager as python3-dbusmock plays it, on a
// private bus that the process reaches as its system bus.
class TestNetworkName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void decodeSsidBytes_data();
    void decodeSsidBytes();
    void connectedSsid_data();
    void connectedSsid();
    void devices_data();
    void devices();
    void accessPointRouteStandsAlone();
    void askedAfreshEachTime();
    void startedLookupAnswersOnce();
    void malformedAnswers();
    void noNetworkManager();
    void hungNetworkManager();
    void noBus();

private:
    // Builds a new object for every call, so no lookup started earlier can supply the answer.
    QString ssid() { return NetworkManagerName().GetNetworkSSID(); }

    NetworkManagerMock m_mock;
};

using Route = NetworkManagerMock::Route;

namespace {

// A byte that is not UTF-8, as the name holds it.
QString Raw(uchar byte)
{
    // Byte 0xE9 becomes U+DCE9, a lone low surrogate. Valid UTF-8 cannot decode to one, so such a
    // character always marks a single raw byte.
    return QString(QChar(char16_t(0xDC00 + byte)));
}

} // namespace
// Lets a Route travel through the table column and QFETCH, which store values as QVariant-style
// metatypes.
Q_DECLARE_METATYPE(NetworkManagerMock::Route)

void TestNetworkName::initTestCase()
{
    // The mock has to run first: systemBus() connects on its first use and keeps that connection
    // for the life of the process.
    QVERIFY2(m_mock.start(), qPrintable(m_mock.errorString()));
    QVERIFY(QDBusConnection::systemBus().isConnected());
}

void TestNetworkName::init()
{
    // A failed reset ends the row here, before its test body could run against devices left by the
    // previous one.
    QVERIFY2(m_mock.reset(), qPrintable(m_mock.errorString()));
}

void TestNetworkName::cleanupTestCase()
{
    m_mock.stop();
}

void TestNetworkName::decodeSsidBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ASCII") << QByteArray("Home") << QStringLiteral("Home");
    QTest::newRow("UTF-8") << QByteArray("Caf\xC3\xA9 \xE2\x98\x95") << QStringLiteral("Café ☕");
    // Decoding goes on after a bad byte: E9 gives U+DCE9, the blank stays a blank, FF gives
    // U+DCFF.
    QTest::newRow("invalid UTF-8 keeps its bytes")
        << QByteArray("Caf\xE9 \xFF")
        << QString(QStringLiteral("Caf") + Raw(0xE9) + u' ' + Raw(0xFF));
    QTest::newRow("valid sequences around a stray byte")
        << QByteArray("\xC3\xA9\xE9\xC3\xA9")
        << QString(QStringLiteral("é") + Raw(0xE9) + QStringLiteral("é"));
    QTest::newRow("cut-off UTF-8 sequence")
        << QByteArray("ab\xC3") << QString(QStringLiteral("ab") + Raw(0xC3));
    // The three bytes lack their fourth, so they are kept as three separate characters, not as one
    // replacement mark.
    QTest::newRow("cut-off four-byte sequence")
        << QByteArray("\xF0\x9F\x93") << QString(Raw(0xF0) + Raw(0x9F) + Raw(0x93));
    QTest::newRow("four-byte sequence") << QByteArray("\xF0\x9F\x93\xB6") << QStringLiteral("📶");
    // C0 AF is a two-byte spelling of "/". Accepting it would give two different byte strings the
    // same name.
    QTest::newRow("overlong encoding is not UTF-8")
        << QByteArray("\xC0\xAF") << QString(Raw(0xC0) + Raw(0xAF));
    // Decoded naively, ED B2 80 is U+DC80, the very character that a stray byte 0x80 is kept as.
    // Refusing it keeps the two names apart.
    QTest::newRow("encoded surrogate is not UTF-8")
        << QByteArray("\xED\xB2\x80") << QString(Raw(0xED) + Raw(0xB2) + Raw(0x80));
    // F4 90 80 80 would be 0x110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF is not UTF-8")
        << QByteArray("\xF4\x90\x80\x80") << QString(Raw(0xF4) + Raw(0x90) + Raw(0x80) + Raw(0x80));
    QTest::newRow("byte-order mark kept")
        << QByteArray("\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx");
    // The explicit length 5 is needed: without it the literal would end at its zero byte.
    QTest::newRow("zero byte inside kept")
        << QByteArray("ab\0cd", 5) << QString::fromUtf16(u"ab\0cd", 5);
    QTest::newRow("leading zero byte kept")
        << QByteArray("\0ab", 3) << QString::fromUtf16(u"\0ab", 3);
    QTest::newRow("zero bytes at the end are padding")
        << QByteArray("ab\0\0", 4) << QStringLiteral("ab");
    QTest::newRow("only padding") << QByteArray("\0\0\0", 3) << QString();
    QTest::newRow("line break kept") << QByteArray("a\nb") << QStringLiteral("a\nb");
    QTest::newRow("32 bytes") << QByteArray(32, 'x') << QString(32, u'x');
    QTest::newRow("more than 32 bytes are cut") << QByteArray(40, 'x') << QString(32, u'x');
    // Both rules meet here: the limit of 32 bytes leaves one zero, and dropping it as padding
    // leaves 31 characters.
    QTest::newRow("padding beyond 32 bytes")
        << QByteArray(31, 'x') + QByteArray(9, '\0') << QString(31, u'x');
}

void TestNetworkName::decodeSsidBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(DecodeSsidBytes(bytes), expected);
}

void TestNetworkName::connectedSsid_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ActiveAccessPoint")
        << QByteArray("Home") << Route::ActiveAccessPoint << QStringLiteral("Home");
    // Here the mock offers the access point by way of the active connection, so a lookup that read
    // just the device's own property would come back empty.
    QTest::newRow("ActiveConnection route")
        << QByteArray("Home") << Route::ActiveConnectionOnly << QStringLiteral("Home");
    QTest::newRow("non-ASCII") << QByteArray("Caf\xC3\xA9 \xE2\x98\x95") << Route::ActiveAccessPoint
                               << QStringLiteral("Café ☕");
    QTest::newRow("invalid UTF-8") << QByteArray("Caf\xE9\xFF") << Route::ActiveConnectionOnly
                                   << QString(QStringLiteral("Caf") + Raw(0xE9) + Raw(0xFF));
    QTest::newRow("zero byte") << QByteArray("ab\0cd", 5) << Route::ActiveAccessPoint
                               << QString::fromUtf16(u"ab\0cd", 5);
    QTest::newRow("padding") << QByteArray("ab\0\0", 4) << Route::ActiveAccessPoint
                             << QStringLiteral("ab");
    QTest::newRow("line break") << QByteArray("a\r\nb") << Route::ActiveAccessPoint
                                << QStringLiteral("a\r\nb");
    QTest::newRow("INI specials") << QByteArray("[a]=;b ") << Route::ActiveAccessPoint
                                  << QStringLiteral("[a]=;b ");
}

void TestNetworkName::connectedSsid()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Route, route);
    QFETCH(QString, expected);
    const QString device = m_mock.addWifiDevice(QStringLiteral("wlan0"));
    QVERIFY(!device.isEmpty());
    QVERIFY(!m_mock.connectWifi(device, bytes, route).isEmpty());
    QCOMPARE(ssid(), expected);
}

void TestNetworkName::devices_data()
{
    // Devices in NetworkManager's order: "wifi" connected, "wifi-off" not
    // connected, "wired" an activated cable.
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no devices") << QStringList() << QString();
    QTest::newRow("wired only") << QStringList{"wired"} << QString();
    QTest::newRow("not connected") << QStringList{"wifi-off"} << QString();
    QTest::newRow("wired before Wi-Fi") << QStringList{"wired", "wifi"} << QStringLiteral("Net1");
    QTest::newRow("Wi-Fi before wired") << QStringList{"wifi", "wired"} << QStringLiteral("Net0");
    // The first Wi-Fi device decides. dev0 is not connected, so the answer is empty although dev1
    // is on Net1.
    QTest::newRow("only the second Wi-Fi connected")
        << QStringList{"wifi-off", "wifi"} << QString();
    QTest::newRow("first of two connected")
        << QStringList{"wifi", "wifi"} << QStringLiteral("Net0");
}

void TestNetworkName::devices()
{
    QFETCH(QStringList, devices);
    QFETCH(QString, expected);
    // The index goes into both the interface and the network name, so an expected "Net1" means the
    // device at position 1 of the row's list.
    for (int i = 0; i < devices.size(); ++i) {
        const QString iface = QStringLiteral("dev") + QString::number(i);
        if (devices[i] == QLatin1String("wired")) {
            QVERIFY(!m_mock.addWiredDevice(iface).isEmpty());
            continue;
        }
        const QString device = m_mock.addWifiDevice(iface);
        QVERIFY(!device.isEmpty());
        if (devices[i] == QLatin1String("wifi"))
            QVERIFY(!m_mock.connectWifi(device, "Net" + QByteArray::number(i)).isEmpty());
    }
    QCOMPARE(ssid(), expected);
}

void TestNetworkName::accessPointRouteStandsAlone()
{
    // With the active connection naming no access point, the device's own
    // ActiveAccessPoint still gives the name.
    const QString device = m_mock.addWifiDevice(QStringLiteral("wlan0"));
    QVERIFY(!m_mock.connectWifi(device, "Home", Route::ActiveAccessPointOnly).isEmpty());
    QCOMPARE(ssid(), QStringLiteral("Home"));
}

void TestNetworkName::askedAfreshEachTime()
{
    const QString device = m_mock.addWifiDevice(QStringLiteral("wlan0"));
    // One object lives through all four states, so an answer remembered from an earlier call would
    // show up as a wrong name.
    NetworkManagerName name;
    QCOMPARE(name.GetNetworkSSID(), QString());
    QVERIFY(!m_mock.connectWifi(device, "First").isEmpty());
    QCOMPARE(name.GetNetworkSSID(), QStringLiteral("First"));
    QVERIFY(m_mock.disconnectWifi(device));
    QCOMPARE(name.GetNetworkSSID(), QString());
    QVERIFY(!m_mock.connectWifi(device, "Second", Route::ActiveConnectionOnly).isEmpty());
    // The first connection's access point property now says "/" again, so
    // this is the active connection's access point.
    QCOMPARE(name.GetNetworkSSID(), QStringLiteral("Second"));
}

void TestNetworkName::startedLookupAnswersOnce()
{
    const QString device = m_mock.addWifiDevice(QStringLiteral("wlan0"));
    QVERIFY(!m_mock.connectWifi(device, "First").isEmpty());
    NetworkManagerName name;
    // The call that follows takes the answer of this lookup instead of asking anew.
    name.startLookup();
    QCOMPARE(name.GetNetworkSSID(), QStringLiteral("First"));
    // Taken once: the next call asks again.
    QVERIFY(m_mock.disconnectWifi(device));
    // Had the started lookup's answer been kept, "First" would come back here although the device
    // is disconnected.
    QCOMPARE(name.GetNetworkSSID(), QString());
    // A lookup started and never taken ends with its object.
    NetworkManagerName(QDBusConnection::systemBus()).startLookup();
}

void TestNetworkName::malformedAnswers()
{
    // An activated Wi-Fi device that names no access point at all.
    const QString device =
        m_mock.addWifiDevice(QStringLiteral("wlan0"), NetworkManagerMock::DeviceActivated);
    QCOMPARE(ssid(), QString());
    // An SSID of the wrong type.
    const QString ap = m_mock.connectWifi(device, "Home");
    QVERIFY(!ap.isEmpty());
    // The property now holds a string where the lookup expects bytes; the text is not taken as a
    // name even though it reads the same.
    QVERIFY(m_mock.setProperty(ap, NetworkManagerNames::AccessPointIface, QStringLiteral("Ssid"),
                               QStringLiteral("Home")));
    QCOMPARE(ssid(), QString());
    // A device type of the wrong type.
    QVERIFY(m_mock.setProperty(ap, NetworkManagerNames::AccessPointIface, QStringLiteral("Ssid"),
                               QByteArray("Home")));
    // With the bytes restored the name is back, so the next empty answer can come only from the
    // changed device type.
    QCOMPARE(ssid(), QStringLiteral("Home"));
    QVERIFY(m_mock.setProperty(device, NetworkManagerNames::DeviceIface,
                               QStringLiteral("DeviceType"), QStringLiteral("wifi")));
    QCOMPARE(ssid(), QString());
}

void TestNetworkName::noNetworkManager()
{
    QVERIFY(m_mock.setWifiNetwork("Home"));
    // Proves that the lookup works before the service goes away; otherwise the empty answer below
    // would show nothing.
    QCOMPARE(ssid(), QStringLiteral("Home"));
    m_mock.stopService();
    QCOMPARE(ssid(), QString());
    QVERIFY2(m_mock.startService(), qPrintable(m_mock.errorString()));
    // A new name is set after the restart, so "Back" can only come from the service now running.
    QVERIFY(m_mock.setWifiNetwork("Back"));
    QCOMPARE(ssid(), QStringLiteral("Back"));
}

void TestNetworkName::hungNetworkManager()
{
    QVERIFY(m_mock.setWifiNetwork("Home"));
    m_mock.pauseService();
    // The service keeps its place on the bus but does not answer, so the lookup has to give up by
    // itself; the 200 is passed as its limit.
    const QString name = NetworkManagerName(QDBusConnection::systemBus(), 200).GetNetworkSSID();
    // Resumed before the comparison, because a failing QCOMPARE returns at once and would leave
    // the service paused for the following tests.
    m_mock.resumeService();
    QCOMPARE(name, QString());
    QCOMPARE(ssid(), QStringLiteral("Home"));
}

void TestNetworkName::noBus()
{
    // A QDBusConnection made from a name that nobody connected is a valid object in the
    // unconnected state, and the lookup must cope with it without a bus.
    const QDBusConnection none(QStringLiteral("zorvex-no-such-connection"));
    QVERIFY(!none.isConnected());
    QCOMPARE(NetworkManagerName(none).GetNetworkSSID(), QString());
}

// Runs on QCoreApplication, so no display is needed. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestNetworkName)
#include "tst_networkname.moc"
