/*
 * Judges the serial ports of a Windows computer from facts gathered beforehand, without touching
 * the hardware or the registry itself. CheckWindowsSerialPorts merges the port numbers from its
 * sources into one sorted set, runs CheckPort on each and then adds a check for each USB device
 * that has a problem and is no port. In CheckPort the first branch that fits returns, so the order
 * of the branches decides which message the user reads. The result of an open is weighed for the
 * remembered port alone, in the end by OpenVerdict. Ports are matched by number through
 * PortNumber, where 0 means no COM port.
 */
#include "host/SerialChecksWindows.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace {

const QString kDeviceManager = QStringLiteral("Device Manager > Ports (COM & LPT)");

// A row stands for a vendor, not a product: UsualSerialDriver looks it up by vendor ID alone and
// takes the first match.
struct UsbChip
{
    unsigned short vendor;
    const char *chip;
    const char *driver;
};

// The bridge chips most USB serial adapters carry, and where their driver comes from.
constexpr UsbChip kUsbChips[] = {
    {0x0403, "FTDI", "FTDI's VCP driver"},
    {0x10C4, "Silicon Labs CP210x", "the Silicon Labs CP210x VCP driver"},
    {0x1A86, "WCH CH340/CH341", "the WCH CH341SER driver"},
    {0x067B, "Prolific PL2303", "Prolific's PL2303 driver"},
    {0x2341, "Arduino", "the Arduino IDE's driver (Windows 10 and later use their own usbser)"},
    {0x0483, "STMicroelectronics", "ST's Virtual COM Port driver"},
};

constexpr unsigned long kNoDriver = 28; // CM_PROB_FAILED_INSTALL
constexpr unsigned long kNoStart = 10;  // CM_PROB_FAILED_START
constexpr unsigned short kProlific = 0x067B;

QString Text(const std::wstring &text)
{
    return QString::fromStdWString(text);
}

// "COM5" gives 5, anything else 0.
int PortNumber(const std::wstring &name)
{
    // Static, so the pattern is compiled once. It covers the whole name and bars a leading zero:
    // "com12" gives 12, while "COM0", "COM05" and "LPT1" give 0. Digits too large for an int also
    // give 0, because toInt fails.
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(Text(name).trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Four lowercase hex digits each, with leading zeros: 0x0403 and 0x6001 give "0403:6001".
// CheckAdapter uses the result in its check id, so a change of format changes that id.
QString UsbId(const win32::SerialDevice &device)
{
    return QStringLiteral("%1:%2")
        .arg(device.usbVendor, 4, 16, QLatin1Char('0'))
        .arg(device.usbProduct, 4, 16, QLatin1Char('0'));
}

// Expects a problem code other than 0; both callers pass devices already known to have one.
QString ProblemText(unsigned long problem)
{
    if (problem == kNoDriver)
        return QStringLiteral("its driver is not installed (problem code 28)");
    if (problem == kNoStart)
        return QStringLiteral("Windows could not start it (problem code 10)");
    return QStringLiteral("Windows reports problem code %1 for it").arg(problem);
}

// Goes from the special case to the general: a Prolific chip that would not start, a vendor
// without a table row, then the table's driver. The Prolific case must come first, because that
// vendor has a row too and would otherwise get the plain advice to install its driver.
QString DriverRemedy(const win32::SerialDevice &device)
{
    QString chip;
    const QString driver = UsualSerialDriver(device.usbVendor, &chip);
    const QString then = QStringLiteral(", then unplug the adapter and plug it in again; it then "
                                        "shows under %1 with its COM number")
                             .arg(kDeviceManager);
    if (device.usbVendor == kProlific && device.problem == kNoStart)
        return QStringLiteral("this is typical of a PL2303 adapter that the installed Prolific "
                              "driver refuses (an older or copied chip): install the Prolific "
                              "driver version that supports it, or use an adapter with another "
                              "chip") +
               then;
    // A device with vendor ID 0 ends up here as well, as no row of the table has that ID.
    if (driver.isEmpty())
        return QStringLiteral("in Device Manager the device has a yellow mark: install the driver "
                              "its maker supplies (Update driver)") +
               then;
    return QStringLiteral("install %1 for its %2 chip").arg(driver, chip) + then;
}

QString Named(const win32::SerialDevice &device)
{
    return QStringLiteral("\"%1\"").arg(Text(device.friendlyName));
}

// The result points into the vector passed in and is valid only while that vector lives unchanged;
// nullptr when no device fits. Devices outside the ports class are skipped whatever their name,
// and the first of several with the same number wins.
const win32::SerialDevice *PortDevice(const std::vector<win32::SerialDevice> &devices, int number)
{
    for (const win32::SerialDevice &device : devices) {
        if (device.portsClass && PortNumber(device.portName) == number)
            return &device;
    }
    return nullptr;
}

bool AnyPortDevice(const std::vector<win32::SerialDevice> &devices)
{
    return std::any_of(devices.cbegin(), devices.cend(),
                       [](const win32::SerialDevice &device) { return device.portsClass; });
}

// Compares numbers, not text, so "com5" and "COM5" agree. Do not ask for 0: a name that is no COM
// port also reads as 0 and would match.
bool Contains(const std::vector<std::wstring> &names, int number)
{
    for (const std::wstring &name : names) {
        if (PortNumber(name) == number)
            return true;
    }
    return false;
}

// The remembered port's open, added to what was found of its device.
DoctorCheck OpenVerdict(const QString &id, const QString &found, bool bluetooth,
                        const win32::CommOpenTry &opened, unsigned long boundMs)
{
    const QString choose = QStringLiteral("plug its adapter in, or choose a port %1 lists in the "
                                          "settings dialog")
                               .arg(kDeviceManager);
    // The timeout is looked at before the error code, and the Bluetooth case before the general
    // one, which would otherwise catch it. Dividing by 1000.0 keeps fractions: a bound of 2500 ms
    // shows as 2.5 s.
    if (opened.timedOut && bluetooth)
        return Failed(id,
                      found + QStringLiteral("; it did not open within %1 s: the Bluetooth device "
                                             "it links to is off, out of reach or no longer "
                                             "paired")
                                  .arg(boundMs / 1000.0),
                      QStringLiteral("switch the paired device on and bring it near, or choose "
                                     "the port of a cable or USB adapter in the settings dialog"));
    if (opened.timedOut)
        return Failed(id,
                      found + QStringLiteral("; it did not open within %1 s").arg(boundMs / 1000.0),
                      QStringLiteral("unplug the adapter and plug it in again; %1 shows the "
                                     "device's state")
                          .arg(kDeviceManager));
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when one is added. Cases that break out share the general message after the switch.
    switch (opened.error) {
    case win32::CommOpenError::None:
        return Passed(id, found + QStringLiteral("; it opens"));
    case win32::CommOpenError::Refused:
        return Failed(id,
                      found + QStringLiteral("; it is in use by another program (Windows refused "
                                             "the open, error %1)")
                                  .arg(opened.systemError),
                      QStringLiteral("close the program that has it open (a terminal, an upload "
                                     "tool, another copy of this utility): a serial port serves "
                                     "one program at a time, and Windows does not tell which "
                                     "program holds it"));
    case win32::CommOpenError::NotFound:
        return Failed(id, found + QStringLiteral("; the open found no such port on this computer"),
                      choose);
    case win32::CommOpenError::TimedOut: // the probe marks a given-up open with timedOut
    case win32::CommOpenError::Other:
        break;
    }
    return Failed(
        id, found + QStringLiteral("; it does not open (error %1)").arg(opened.systemError),
        QStringLiteral("%1: the port's Properties show the device's state").arg(kDeviceManager));
}

// Looks in turn at a device problem, a port Windows does not know, a stale entry, a device missing
// from the list, and then the open. adapterWithoutDriver changes only the advice for an unknown
// port, not the verdict.
DoctorCheck CheckPort(const WindowsSerialFacts &facts, int number, bool adapterWithoutDriver)
{
    const QString name = QStringLiteral("COM%1").arg(number);
    const QString id = QStringLiteral("serial.") + name;
    const bool remembered = number == facts.remembered;
    const QString port = remembered ? name + QStringLiteral(" (the remembered port)") : name;
    const win32::SerialDevice *device = PortDevice(facts.devices, number);
    const bool listed = Contains(facts.listed, number);
    // A reported problem decides the matter at once, whatever an open gave.
    if (device && device->problem != 0)
        return Failed(id,
                      QStringLiteral("%1 is %2, and %3")
                          .arg(port, Named(*device), ProblemText(device->problem)),
                      DriverRemedy(*device));
    // opened is empty when no open was tried, so it is tested before it is read. A try that ended
    // in a timeout or an error leaves this false.
    const bool opens = remembered && facts.opened && !facts.opened->timedOut &&
                       facts.opened->error == win32::CommOpenError::None;
    // An open that worked outweighs the port's absence from both lists, so this has to stand
    // before the next branch, which would fail the same port.
    if (!device && !listed && opens)
        return Passed(id, QStringLiteral("%1 is not in Windows' list of serial ports, but it "
                                         "opens (%2 shows what provides it)")
                              .arg(port, kDeviceManager));
    if (!device && !listed)
        return Failed(id,
                      QStringLiteral("%1 is not among the serial ports Windows lists").arg(port),
                      adapterWithoutDriver
                          ? QStringLiteral("install the driver of the USB adapter below that has "
                                           "none; its port then appears")
                          : QStringLiteral("plug its adapter in; %1 shows each adapter's COM "
                                           "number: choose that port in the settings dialog")
                                .arg(kDeviceManager));
    // Stale only where Plug and Play answers for ports at all: Wine, and a
    // computer whose ports are all of the old kind, name none of theirs.
    if (!device && !Contains(facts.withDeviceName, number) && AnyPortDevice(facts.devices))
        return Failed(id,
                      QStringLiteral("%1 is in the registry's list of serial ports, but no device "
                                     "provides it: a stale entry")
                          .arg(port),
                      QStringLiteral("plug its adapter in, or choose another port; in Device "
                                     "Manager, View > Show hidden devices shows the entry greyed "
                                     "under Ports (COM & LPT), and uninstalling it removes it"));
    // From here on the port is listed or has a device without a reported problem, so it can be
    // described; the returns below pass this text on, most with an ending of their own.
    QString found;
    if (!device)
        found = QStringLiteral("%1 is a serial port Windows lists, provided by no Plug and Play "
                               "device (%2 shows what it is)")
                    .arg(port, kDeviceManager);
    else if (device->bluetooth)
        found = QStringLiteral("%1 is %2, a Bluetooth serial link: opening it waits while Windows "
                               "reaches the paired device")
                    .arg(port, Named(*device));
    else
        found = QStringLiteral("%1 is %2").arg(port, Named(*device));
    // Comes before the open is considered, so a device absent from the registry's list fails here
    // even if the remembered port opened.
    if (device && !listed)
        return Failed(id,
                      found + QStringLiteral(", but Windows leaves it out of its list of serial "
                                             "ports"),
                      QStringLiteral("unplug the adapter and plug it in again; %1 shows the "
                                     "device's state")
                          .arg(kDeviceManager));
    // An open that was put off has shown nothing about the port, so it is reported as failed with
    // the advice to ask again, not as passed.
    if (remembered && facts.openPutOff)
        return Failed(id,
                      found + QStringLiteral("; not opened: a program is talking to the "
                                             "controller now and may have it open"),
                      QStringLiteral("run the check again when that program has finished"));
    // A listed port without a device counts as not Bluetooth; testing device first also keeps a
    // null pointer from being read.
    if (remembered && facts.opened)
        return OpenVerdict(id, found, device && device->bluetooth, *facts.opened,
                           facts.openBoundMs);
    // Reached by ports other than the remembered one, which are judged without an open, and by the
    // remembered one when no open was recorded.
    return Passed(id, found);
}

// Two adapters with the same chip share an id, such as "serial.adapter.1a86:7523"; the instance ID
// in the text tells them apart.
DoctorCheck CheckAdapter(const win32::SerialDevice &device)
{
    return Failed(QStringLiteral("serial.adapter.") + UsbId(device),
                  QStringLiteral("the USB device %1 (%2, %3) has no working driver: %4")
                      .arg(Named(device), UsbId(device), Text(device.instanceId),
                           ProblemText(device.problem)),
                  DriverRemedy(device));
}

} // namespace

// chip may be null and is written only when the vendor is found, so a caller should read it only
// after a result that is not empty, as DriverRemedy does.
QString UsualSerialDriver(unsigned short usbVendor, QString *chip)
{
    for (const UsbChip &known : kUsbChips) {
        if (known.vendor != usbVendor)
            continue;
        if (chip)
            *chip = QString::fromLatin1(known.chip);
        return QString::fromLatin1(known.driver);
    }
    return {};
}

DoctorChecks CheckWindowsSerialPorts(const WindowsSerialFacts &facts)
{
    // The set drops duplicates and sorts: COM10 and COM3 listed, a device on COM3 and 5 remembered
    // give checks for 3, 5 and 10.
    std::set<int> numbers;
    for (const std::wstring &name : facts.listed)
        numbers.insert(PortNumber(name));
    for (const win32::SerialDevice &device : facts.devices) {
        if (device.portsClass)
            numbers.insert(PortNumber(device.portName));
    }
    if (facts.remembered > 0)
        numbers.insert(facts.remembered);
    // Names that are no COM port went in as 0 and are dropped together here; CheckPort relies on
    // this, since 0 would match such names again.
    numbers.erase(0);

    // Gathered before the port checks run, because their advice depends on whether there is such
    // an adapter. The pointers lead into facts.devices, which stays unchanged for the whole call.
    std::vector<const win32::SerialDevice *> adapters;
    for (const win32::SerialDevice &device : facts.devices) {
        // Devices of the ports class are left to the port checks, problem 0 means nothing is
        // reported wrong, and vendor 0 gives no USB ID to name the adapter by.
        if (!device.portsClass && device.problem != 0 && device.usbVendor != 0)
            adapters.push_back(&device);
    }
    DoctorChecks checks;
    for (const int number : numbers)
        checks << CheckPort(facts, number, !adapters.empty());
    for (const win32::SerialDevice *device : adapters)
        checks << CheckAdapter(*device);
    return checks;
}

QString WindowsPortDetails(const std::vector<win32::SerialDevice> &devices, int number)
{
    const win32::SerialDevice *device = PortDevice(devices, number);
    if (!device)
        return {};
    // simplified trims the ends and turns runs of white space into single spaces, so the suffix
    // test below meets one plain space before the bracket.
    QString name = Text(device->friendlyName).simplified();
    const QString suffix = QStringLiteral(" (COM%1)").arg(number);
    // The suffix must carry this very number: for 5, "USB Serial Port (COM5)" becomes "USB Serial
    // Port", while a name ending in "(COM15)" stays whole.
    if (name.endsWith(suffix, Qt::CaseInsensitive))
        name.chop(suffix.size());
    // A device whose name is empty, or was nothing but the suffix, still gets a readable label
    // without a leading space or brackets.
    if (device->bluetooth)
        name +=
            name.isEmpty() ? QStringLiteral("Bluetooth link") : QStringLiteral(" (Bluetooth link)");
    return name;
}
