/*
 * Turns a COM number into the path to open, and a table device name back into its number. On Linux
 * an entry in the ports folder settles the matter, and the fixed table is asked only when that
 * folder holds none for the number; on Windows the number goes straight into a device path. Both
 * table lookups read kTable, so a change to a range reaches both directions.
 */
#include "host/SerialDevice.h"

#include <QDir>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include "host/PortEntryCheck.h"
#endif

namespace {

struct TableRange
{
    const char *prefix;
    int firstPort;
};

// Each range covers 32 consecutive port numbers.
constexpr TableRange kTable[] = {{"ttyS", 1}, {"ttyUSB", 33}, {"ttyACM", 65}};
constexpr int kRangeSize = 32;

} // namespace

QString TableDeviceName(int portNo)
{
    for (const TableRange &range : kTable) {
        // Port 40 falls in the range from 33 to 64 and gives "ttyUSB7" (40 - 33); 0 and 97 fall in
        // none and give an empty name.
        if (portNo >= range.firstPort && portNo < range.firstPort + kRangeSize)
            return QLatin1String(range.prefix) + QString::number(portNo - range.firstPort);
    }
    return {};
}

int TablePortNumber(const QString &deviceName)
{
    for (const TableRange &range : kTable) {
        const QLatin1String prefix(range.prefix);
        if (!deviceName.startsWith(prefix))
            continue;
        bool ok = false;
        const QString digits = deviceName.mid(prefix.size());
        const int index = digits.toInt(&ok);
        // Comparing with the number printed back refuses spellings that toInt accepts, such as
        // "ttyUSB05", so each port has one name here; "ttyUSB5" gives 33 + 5 = 38.
        if (ok && index >= 0 && index < kRangeSize && digits == QString::number(index))
            return range.firstPort + index;
    }
    return 0;
}

bool MachinePortsHidden()
{
    return qEnvironmentVariable("ZORVEX_PORTS_FOLDER_ONLY") == QLatin1String("1");
}

QString PortsDirBeside(const QString &iniFilePath)
{
    return QFileInfo(iniFilePath).dir().filePath(QStringLiteral("ports"));
}

QString SerialDeviceForPort(int portNo, const QString &portsDir)
{
    if (portNo <= 0)
        return {};
#ifdef Q_OS_WIN
    Q_UNUSED(portsDir);
    return QStringLiteral("\\\\.\\COM") + QString::number(portNo);
#else
    if (!portsDir.isEmpty()) {
        const QString mapped =
            QDir(portsDir).filePath(QStringLiteral("COM") + QString::number(portNo));
        const QFileInfo info(mapped);
        // exists() follows links and is false for a dangling one, so isSymLink() is asked too:
        // such an entry still decides the port and does not fall through to the table.
        if (info.exists() || info.isSymLink())
            return PortEntryUsable(mapped) ? mapped : QString();
    }
    const QString name = MachinePortsHidden() ? QString() : TableDeviceName(portNo);
    if (name.isEmpty())
        return {};
    const QString device = QStringLiteral("/dev/") + name;
    const QString why = TableDeviceRefusal(device, portsDir);
    if (why.isEmpty())
        return device;
    TellTableDeviceLeftOut(portNo, device, why);
    return {};
#endif
}
