/*
 * Feeds hand-built facts to CheckWindowsSerialPorts, WindowsPortDetails and CheckRouteWindows and
 * compares their answers with the ids, verdicts and texts a user would read. Small builders fill
 * in the usual case, and a row then changes just the fields its own case is about. Qt Test runs
 * each _data method first and then its partner once per row, so a case is added as a row and not
 * as code. The expected texts quote values from the builders (names, addresses, the time bound),
 * so a change to one of those has to be made in the rows as well.
 */
#include "host/NetworkChecksWindows.h"
#include "host/SerialChecksWindows.h"

#include <QTest>

// The Windows checks of serial ports and of the route, from tables of what
// Windows would report: devices with problem codes, Bluetooth links, stale
// registry entries, and routes through Ethernet or a VPN are what Wine cannot
// produce. Nothing is opened or sent anywhere.
class TestWindowsChecks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serialPorts_data();
    void serialPorts();
    void portDetails_data();
    void portDetails();
    void route_data();
    void route();
    void routeNotAskedForAName();
};

// QTest::addColumn and QFETCH carry values through QVariant, which needs these types known to the
// meta-object system. The macro has to stand at global scope, before the first use of the type as
// a column.
Q_DECLARE_METATYPE(WindowsSerialFacts)
Q_DECLARE_METATYPE(win32::RouteFacts)

namespace {

// The rows quote this bound in words: 3000 ms is the "3 s" in the expected text of the Bluetooth
// row that times out.
constexpr unsigned long kBoundMs = 3000;

// Builds a device of the ports class whose bus and USB ids are derived from the instance ID, so a
// row can't state an ID and contradict it in the other fields. A problem of 0 stands for a working
// device.
win32::SerialDevice PortDevice(const std::wstring &id, const std::wstring &name,
                               const std::wstring &port, unsigned long problem = 0)
{
    win32::SerialDevice device;
    device.instanceId = id;
    device.friendlyName = name;
    device.portName = port;
    device.portsClass = true;
    device.problem = problem;
    // Searching backwards from position 0 can match nowhere but at the start, so this is a prefix
    // test: an ID that merely contains the text later on does not count.
    device.bluetooth = id.rfind(L"BTHENUM\\", 0) == 0;
    // The vendor and product as SerialDevices() reads them from the instance ID.
    const size_t vid = id.find(L"VID_");
    const size_t pid = id.find(L"PID_");
    // Both parts are needed. An ID without them, such as the Bluetooth one below, leaves the
    // vendor and product as SerialDevice sets them.
    if (vid != std::wstring::npos && pid != std::wstring::npos) {
        // Skips the four characters of "VID_" and reads the next four as hexadecimal: VID_10C4
        // gives 0x10C4, which the checks print as 10c4. std::stoul throws if no hex digit follows,
        // so the IDs in the rows must be well formed.
        device.usbVendor =
            static_cast<unsigned short>(std::stoul(id.substr(vid + 4, 4), nullptr, 16));
        device.usbProduct =
            static_cast<unsigned short>(std::stoul(id.substr(pid + 4, 4), nullptr, 16));
    }
    return device;
}

// A USB device outside Ports (COM & LPT): one Windows has no working driver for.
win32::SerialDevice DriverlessDevice(const std::wstring &id, const std::wstring &name,
                                     unsigned long problem)
{
    // Going through PortDevice keeps the vendor and product parsed from the ID; the empty port
    // name and the cleared class flag are what set this device apart. The problem code has no
    // default here, so each caller has to give one.
    win32::SerialDevice device = PortDevice(id, name, std::wstring(), problem);
    device.portsClass = false;
    return device;
}

// The result of one attempt to open the remembered port. The code is quoted in the text for
// E::Other, as in "error 31"; timedOut marks an attempt that ran into the bound.
win32::CommOpenTry Opened(win32::CommOpenError error, unsigned long code = 0, bool timedOut = false)
{
    win32::CommOpenTry opened;
    opened.error = error;
    opened.systemError = code;
    opened.timedOut = timedOut;
    return opened;
}

// The usual facts for a row: listed names the registry's ports, remembered is a COM number, and
// opened is empty when no open was tried. Rows with remembered 0 expect no entry for a remembered
// port, while a number missing from listed still gets an entry of its own.
WindowsSerialFacts Facts(std::vector<std::wstring> listed, std::vector<win32::SerialDevice> devices,
                         int remembered, std::optional<win32::CommOpenTry> opened)
{
    WindowsSerialFacts facts;
    facts.listed = listed;
    facts.devices = std::move(devices);
    // A listed port has a device name unless a row takes it away.
    facts.withDeviceName = listed;
    facts.remembered = remembered;
    facts.opened = opened;
    facts.openBoundMs = kBoundMs;
    return facts;
}

const std::wstring kCh340 = L"USB\\VID_1A86&PID_7523\\5&2F3A0C&0&2";
const std::wstring kBluetooth = L"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&"
                                L"1B6E2F&0&000000000000_0000000A";

// Returns the first check with this id, or null if there is none. The pointer leads into the
// caller's list and is good only as long as that list lives unchanged.
const DoctorCheck *Find(const DoctorChecks &checks, const QString &id)
{
    for (const DoctorCheck &check : checks) {
        if (check.id == id)
            return &check;
    }
    return nullptr;
}

// The ids in the order the checks were given, so that one comparison covers a missing check, a
// surplus one and a wrong order.
QStringList Ids(const DoctorChecks &checks)
{
    QStringList ids;
    for (const DoctorCheck &check : checks)
        ids << check.id;
    return ids;
}

win32::Adapter MakeAdapter(unsigned long index, const wchar_t *name, const wchar_t *description,
                           unsigned long type, std::uint32_t address, unsigned prefix)
{
    win32::Adapter adapter;
    adapter.index = index;
    adapter.name = name;
    adapter.description = description;
    adapter.type = type;
    adapter.up = true;
    adapter.networks.push_back({address, prefix});
    return adapter;
}

// 192.0.2.0/24 for the controller's access point; the laptop is .2 on it.
const win32::Adapter kWifi =
    MakeAdapter(12, L"Wi-Fi", L"Intel(R) Wi-Fi 6 AX201", win32::AdapterWifi, 0xC0000202, 24);
const win32::Adapter kEthernet =
    MakeAdapter(7, L"Ethernet", L"Realtek PCIe GbE", win32::AdapterEthernet, 0xC0000263, 24);
const win32::Adapter kVpn =
    MakeAdapter(31, L"CorpVPN", L"WireGuard Tunnel", win32::AdapterVirtual, 0x0A000005, 32);

// A route that was found, through the given adapter. A gateway of 0 means the host is reached
// directly on the adapter's own network; any other value makes it a route through a router.
win32::RouteFacts Route(const win32::Adapter &adapter, std::uint32_t gateway = 0)
{
    win32::RouteFacts route;
    route.found = true;
    route.askedWith = "GetBestRoute2";
    route.index = adapter.index;
    route.viaGateway = gateway != 0;
    route.gateway = gateway;
    route.adapterKnown = true;
    route.adapter = adapter;
    // The Wi-Fi adapter is listed whichever adapter carries the route, since the failing texts
    // name it beside the one really used.
    route.wifiAdapters.push_back(kWifi);
    return route;
}

} // namespace

void TestWindowsChecks::serialPorts_data()
{
    QTest::addColumn<WindowsSerialFacts>("facts");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("id"); // the check looked at closely
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("remedy"); // part of it; empty for a check that passes

    using E = win32::CommOpenError;
    const auto ch340 = PortDevice(kCh340, L"USB-SERIAL CH340 (COM5)", L"COM5");
    QTest::newRow("adapter present, the remembered port opens")
        << Facts({L"COM5"}, {ch340}, 5, Opened(E::None)) << QStringList{"serial.COM5"}
        << "serial.COM5" << true
        << "COM5 (the remembered port) is \"USB-SERIAL CH340 (COM5)\"; it opens" << QString();
    // Refused is told apart from the other failures: the text speaks of another program and not of
    // an error code.
    QTest::newRow("held by another program")
        << Facts({L"COM5"}, {ch340}, 5, Opened(E::Refused, 5)) << QStringList{"serial.COM5"}
        << "serial.COM5" << false << "it is in use by another program"
        << "Windows does not tell which program holds it";
    QTest::newRow("gone by the time it is opened")
        << Facts({L"COM5"}, {ch340}, 5, Opened(E::NotFound, 2)) << QStringList{"serial.COM5"}
        << "serial.COM5" << false << "the open found no such port on this computer"
        << "Device Manager > Ports (COM & LPT)";
    QTest::newRow("another failure names its code")
        << Facts({L"COM5"}, {ch340}, 5, Opened(E::Other, 31)) << QStringList{"serial.COM5"}
        << "serial.COM5" << false << "it does not open (error 31)"
        << "Device Manager > Ports (COM & LPT)";

    const auto link =
        PortDevice(kBluetooth, L"Standard Serial over Bluetooth link (COM7)", L"COM7");
    QTest::newRow("Bluetooth link whose device is away")
        << Facts({L"COM7"}, {link}, 7, Opened(E::Other, 258, true)) << QStringList{"serial.COM7"}
        << "serial.COM7" << false
        << "a Bluetooth serial link: opening it waits while Windows reaches the paired device; "
           "it did not open within 3 s: the Bluetooth device it links to is off"
        << "switch the paired device on";
    // With no open result and openPutOff set, the check fails although nothing is wrong with the
    // port: it could not be tried, and the remedy is to run it again.
    WindowsSerialFacts busy = Facts({L"COM5"}, {ch340}, 5, std::nullopt);
    busy.openPutOff = true;
    QTest::newRow("not opened while a program talks to the controller")
        << busy << QStringList{"serial.COM5"} << "serial.COM5" << false
        << "\"USB-SERIAL CH340 (COM5)\"; not opened: a program is talking to the controller now"
        << "run the check again when that program has finished";
    // The open result belongs to the remembered COM5. COM7 has none, and must pass on being named
    // alone, because opening a Bluetooth link can wait for its device.
    QTest::newRow("Bluetooth link not remembered is named, not opened")
        << Facts({L"COM5", L"COM7"}, {ch340, link}, 5, Opened(E::None))
        << QStringList{"serial.COM5", "serial.COM7"} << "serial.COM7" << true
        << "COM7 is \"Standard Serial over Bluetooth link (COM7)\", a Bluetooth serial link"
        << QString();

    // COM9 is listed but has neither a device nor a device name, while COM5 has both. That
    // combination is what makes an entry stale; a listed port with a name but no device passes in
    // a later row.
    WindowsSerialFacts stale = Facts({L"COM5", L"COM9"}, {ch340}, 5, Opened(E::None));
    stale.withDeviceName = {L"COM5"};
    QTest::newRow("stale registry entry")
        << stale << QStringList{"serial.COM5", "serial.COM9"} << "serial.COM9" << false
        << "COM9 is in the registry's list of serial ports, but no device provides it: a stale "
           "entry"
        << "View > Show hidden devices";
    QTest::newRow("remembered port not listed")
        << Facts({L"COM5"}, {ch340}, 4, Opened(E::NotFound, 2))
        << QStringList{"serial.COM4", "serial.COM5"} << "serial.COM4" << false
        << "COM4 (the remembered port) is not among the serial ports Windows lists"
        << "Device Manager > Ports (COM & LPT) shows each adapter's COM number";
    // COM5 lacks a device name here just as the stale COM9 does, yet it must pass: there are no
    // Plug and Play devices at all to judge by, and the port opens.
    WindowsSerialFacts unnamed = Facts({L"COM5"}, {}, 5, Opened(E::None));
    unnamed.withDeviceName.clear();
    QTest::newRow("no device name where Plug and Play names no port (Wine)")
        << unnamed << QStringList{"serial.COM5"} << "serial.COM5" << true
        << "provided by no Plug and Play device" << QString();
    // A successful open outweighs absence from the list, so this passes where the unlisted COM4
    // above, which did not open, fails.
    QTest::newRow("remembered port not listed, yet it opens")
        << Facts({}, {}, 8, Opened(E::None)) << QStringList{"serial.COM8"} << "serial.COM8" << true
        << "COM8 (the remembered port) is not in Windows' list of serial ports, but it opens"
        << QString();
    QTest::newRow("port without a Plug and Play device, as under Wine")
        << Facts({L"COM5"}, {}, 5, Opened(E::None)) << QStringList{"serial.COM5"} << "serial.COM5"
        << true
        << "provided by no Plug and Play device (Device Manager > Ports (COM & LPT) shows what it "
           "is); it opens"
        << QString();

    const auto cp2102 = DriverlessDevice(L"USB\\VID_10C4&PID_EA60\\0001",
                                         L"CP2102 USB to UART Bridge Controller", 28);
    QTest::newRow("adapter without its driver (code 28)")
        << Facts({}, {cp2102}, 3, Opened(E::NotFound, 2))
        << QStringList{"serial.COM3", "serial.adapter.10c4:ea60"} << "serial.adapter.10c4:ea60"
        << false
        << "the USB device \"CP2102 USB to UART Bridge Controller\" (10c4:ea60, "
           "USB\\VID_10C4&PID_EA60\\0001) has no working driver: its driver is not installed "
           "(problem code 28)"
        << "install the Silicon Labs CP210x VCP driver for its Silicon Labs CP210x chip";
    // The same facts as the row before, seen from the other check. Its remedy says "below", which
    // holds only while adapters come after ports in the list.
    QTest::newRow("the remembered port waits for that driver")
        << Facts({}, {cp2102}, 3, Opened(E::NotFound, 2))
        << QStringList{"serial.COM3", "serial.adapter.10c4:ea60"} << "serial.COM3" << false
        << "COM3 (the remembered port) is not among the serial ports Windows lists"
        << "install the driver of the USB adapter below";
    // For a vendor and product without a known chip the remedy falls back to general words.
    // Remembered 0 leaves the adapter as the only entry.
    const auto unknown = DriverlessDevice(L"USB\\VID_ABCD&PID_0001\\9", L"USB Serial", 28);
    QTest::newRow("chip not in the table")
        << Facts({}, {unknown}, 0, std::nullopt) << QStringList{"serial.adapter.abcd:0001"}
        << "serial.adapter.abcd:0001" << false << "problem code 28"
        << "the device has a yellow mark: install the driver its maker supplies";
    // This device has a problem code but is still in the ports class with a port name, so the
    // trouble is told under serial.COM6 and no separate adapter entry appears.
    const auto pl2303 = PortDevice(L"USB\\VID_067B&PID_2303\\6&1",
                                   L"Prolific USB-to-Serial Comm Port (COM6)", L"COM6", 10);
    QTest::newRow("PL2303 its driver refuses (code 10)")
        << Facts({L"COM6"}, {pl2303}, 6, Opened(E::NotFound, 2)) << QStringList{"serial.COM6"}
        << "serial.COM6" << false
        << "COM6 (the remembered port) is \"Prolific USB-to-Serial Comm Port (COM6)\", and Windows "
           "could not start it (problem code 10)"
        << "typical of a PL2303 adapter that the installed Prolific driver refuses";
    // Code 10 again, but on a device outside the ports class and with another chip: it gets an
    // adapter entry, and the remedy must not be the one for the PL2303.
    const auto failedFtdi =
        DriverlessDevice(L"USB\\VID_0403&PID_6001\\A50285BI", L"FT232R USB UART", 10);
    QTest::newRow("other chip that failed to start")
        << Facts({}, {failedFtdi}, 0, std::nullopt) << QStringList{"serial.adapter.0403:6001"}
        << "serial.adapter.0403:6001" << false << "Windows could not start it (problem code 10)"
        << "install FTDI's VCP driver for its FTDI chip";

    // Sorting by text would put COM12 before COM5, so this order shows that numbers are compared.
    // The remembered COM2 is not listed, yet takes its place by number: 2, 5, 9, 12, then the
    // adapter.
    QTest::newRow("ports in number order, then adapters")
        << Facts({L"COM12", L"COM5", L"COM9"}, {ch340, cp2102}, 2, Opened(E::NotFound, 2))
        << QStringList{"serial.COM2", "serial.COM5", "serial.COM9", "serial.COM12",
                       "serial.adapter.10c4:ea60"}
        << "serial.COM12" << true << "COM12 is a serial port Windows lists" << QString();
}

void TestWindowsChecks::serialPorts()
{
    QFETCH(WindowsSerialFacts, facts);
    QFETCH(QStringList, ids);
    QFETCH(QString, id);
    QFETCH(bool, ok);
    QFETCH(QString, found);
    QFETCH(QString, remedy);

    const DoctorChecks checks = CheckWindowsSerialPorts(facts);
    QCOMPARE(Ids(checks), ids);
    const DoctorCheck *check = Find(checks, id);
    // Find gives null for an unknown id; QVERIFY leaves the test here, before the pointer is used.
    QVERIFY(check);
    QCOMPARE(check->ok, ok);
    QVERIFY2(check->found.contains(found), qPrintable(check->found));
    // Holds both ways: a passing check must offer no remedy, and a failing one must offer some.
    QCOMPARE(check->remedy.isEmpty(), ok);
    QVERIFY2(check->remedy.contains(remedy), qPrintable(check->remedy));
}

void TestWindowsChecks::portDetails_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("details");
    QTest::newRow("friendly name without its port") << 5 << "USB-SERIAL CH340";
    QTest::newRow("Bluetooth link marked")
        << 7 << "Standard Serial over Bluetooth link (Bluetooth link)";
    // The third device in the test has COM9 in its friendly name but no port name, so the empty
    // result shows that the lookup goes by port name and not by the text in brackets.
    QTest::newRow("no device names the port") << 9 << "";
}

void TestWindowsChecks::portDetails()
{
    QFETCH(int, number);
    QFETCH(QString, details);
    const std::vector<win32::SerialDevice> devices{
        PortDevice(kCh340, L"USB-SERIAL CH340 (COM5)", L"COM5"),
        PortDevice(kBluetooth, L"Standard Serial over Bluetooth link (COM7)", L"COM7"),
        DriverlessDevice(L"USB\\VID_10C4&PID_EA60\\0001", L"CP2102 (COM9)", 28)};
    QCOMPARE(WindowsPortDetails(devices, number), details);
}

void TestWindowsChecks::route_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<win32::RouteFacts>("facts");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("remedy");

    QTest::newRow("on the Wi-Fi network")
        << "192.0.2.1" << Route(kWifi) << true
        << "192.0.2.1 is on the Wi-Fi network (adapter \"Wi-Fi\" (Intel(R) Wi-Fi 6 AX201, "
           "192.0.2.2/24))"
        << QString();
    QTest::newRow("Ethernet on the same range")
        << "192.0.2.1" << Route(kEthernet) << false
        << "192.0.2.1 would be reached through the Ethernet adapter \"Ethernet\" (Realtek PCIe "
           "GbE, "
           "192.0.2.99/24), not the Wi-Fi adapter (the Wi-Fi adapter is \"Wi-Fi\")"
        << "an Ethernet connection on the same address range takes the controller's address";
    QTest::newRow("a VPN")
        << "192.0.2.1" << Route(kVpn) << false
        << "through the VPN or virtual adapter \"CorpVPN\" (WireGuard Tunnel, 10.0.0.5/32)"
        << "a VPN takes the controller's address: disconnect it";
    QTest::newRow("Ethernet's default route elsewhere")
        << "198.51.100.7" << Route(kEthernet, 0xC0000201) << false
        << "through the Ethernet adapter \"Ethernet\" (Realtek PCIe GbE, 192.0.2.99/24) via the "
           "router 192.0.2.1"
        << "connect to the controller's own Wi-Fi network";
    // Being on the Wi-Fi adapter is not enough. A host reached through a router is on some other
    // network, so the check fails.
    QTest::newRow("Wi-Fi, but through its router")
        << "198.51.100.7" << Route(kWifi, 0xC0000201) << false
        << "198.51.100.7 is not on the Wi-Fi network: it would be reached through the router "
           "192.0.2.1 on the Wi-Fi adapter \"Wi-Fi\""
        << "connect to the controller's own Wi-Fi network";
    win32::RouteFacts noRoute;
    noRoute.error = 1231;
    QTest::newRow("no route at all")
        << "192.0.2.1" << noRoute << false
        << "192.0.2.1 is on no network this computer is connected to (Windows has no route to it, "
           "error 1231)"
        << "connect to the controller's own Wi-Fi network";
    win32::RouteFacts noWifi = Route(kEthernet);
    noWifi.wifiAdapters.clear();
    QTest::newRow("no Wi-Fi adapter at all")
        << "192.0.2.1" << noWifi << false
        << "not the Wi-Fi adapter (this computer shows no Wi-Fi adapter)"
        << "unplug its cable";
    // The index is set to 44 while the adapter left in the facts has 7, so the text must take the
    // number from the route and ignore the adapter once adapterKnown is false.
    win32::RouteFacts undescribed = Route(kEthernet);
    undescribed.adapterKnown = false;
    undescribed.index = 44;
    QTest::newRow("interface Windows does not describe")
        << "192.0.2.1" << undescribed << false
        << "through interface 44, which Windows does not describe"
        << "Advanced network settings";
    const win32::Adapter loopback =
        MakeAdapter(1, L"Loopback Pseudo-Interface 1", L"", win32::AdapterLoopback, 0x7F000001, 8);
    QTest::newRow("this computer")
        << "127.0.0.1" << Route(loopback) << true
        << "127.0.0.1 is this computer (adapter \"Loopback Pseudo-Interface 1\" (127.0.0.1/8))"
        << QString();
    // A loopback address passes whatever the route says, even with an adapter and a router that
    // would fail for another host.
    QTest::newRow("this computer, through another adapter as under Wine")
        << "127.0.0.1" << Route(kEthernet, 0xC0000201) << true << "127.0.0.1 is this computer"
        << QString();
    QTest::newRow("this computer, no adapter described")
        << "127.0.0.1" << win32::RouteFacts() << true << "127.0.0.1 is this computer" << QString();
}

void TestWindowsChecks::route()
{
    QFETCH(QString, host);
    QFETCH(win32::RouteFacts, facts);
    QFETCH(bool, ok);
    QFETCH(QString, found);
    QFETCH(QString, remedy);

    // Records the addresses the check asks about. Exactly one question is expected in each row,
    // loopback included, so a check that skips the lookup or repeats it fails here.
    QList<std::uint32_t> asked;
    const DoctorCheck check = CheckRouteWindows(host, [&](std::uint32_t address) {
        asked << address;
        return facts;
    });
    QCOMPARE(check.id, QStringLiteral("network.route"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(check.ok, ok);
    QVERIFY2(check.found.contains(found), qPrintable(check.found));
    QCOMPARE(check.remedy.isEmpty(), ok);
    QVERIFY2(check.remedy.contains(remedy), qPrintable(check.remedy));
}

// A host name has no address to look up a route for, so the callback must not be called. The check
// still passes and refers to network.address, leaving any trouble with the name to be told there.
void TestWindowsChecks::routeNotAskedForAName()
{
    int asked = 0;
    const DoctorCheck check = CheckRouteWindows(QStringLiteral("zorvex.local"), [&](std::uint32_t) {
        ++asked;
        return win32::RouteFacts();
    });
    QVERIFY(check.ok);
    QCOMPARE(asked, 0);
    QVERIFY(check.found.contains(QStringLiteral("see network.address")));
}

QTEST_GUILESS_MAIN(TestWindowsChecks)
#include "tst_windowschecks.moc"
