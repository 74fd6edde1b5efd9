/*
 * Builds the port list in two halves and joins them: the ports folder's entries first, then the
 * present system devices that have a number in the fixed table. Each half goes through a map keyed
 * by port number, which sorts it and keeps one entry per number. The halves are not compared with
 * each other, so a number may stand in both.
 */
#include "host/PortListLinux.h"

#include "host/HostLog.h"
#include "host/PortEntryCheck.h"
#include "host/SerialDevice.h"
#include "host/SysfsSerialPorts.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

// The description, else the manufacturer, on one line; empty when neither says anything.
QString deviceDetails(const SystemPortInfo &info)
{
    const QString description = info.description.simplified();
    return description.isEmpty() ? info.manufacturer.simplified() : description;
}

} // namespace

PortListLinux::PortListLinux(QString portsDir, PresentPorts present)
    : m_portsDir(std::move(portsDir)), m_present(std::move(present))
{
    // Calling an empty std::function throws, so serialPorts() relies on this default.
    if (!m_present)
        m_present = &PortListLinux::availablePorts;
}

QStringList PortListLinux::mappedPorts() const
{
    std::map<int, QString> byNumber;
    QDir dir(m_portsDir);
    if (m_portsDir.isEmpty() || !dir.exists())
        return {};
    // QDir::System is what lets device nodes into the listing; QDir::Files alone gives regular
    // files and links to them.
    dir.setFilter(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : dir.entryList()) {
        if (!name.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const QString digits = name.mid(3);
        const int number = digits.toInt(&ok);
        // Only plain "COM<N>" names with N from 1 to 99 map back to their
        // entry: "com5" is not what port 5 opens, "COM05" or "COM5.bak" would
        // not read back, and "COM100" reads as port 0 in the port box.
        if (name.startsWith(QStringLiteral("COM")) && ok && digits == QString::number(number) &&
            number >= 1 && number <= 99) {
            if (PortEntryUsable(dir.filePath(name)))
                byNumber.emplace(number, name);
            // Reached for a refused entry too: PortEntryUsable has already said why, so the
            // message about names below must not follow.
            continue;
        }
        TellPortEntryLeftOut(dir.filePath(name), QStringLiteral("only COM1 to COM99 can be used"));
    }
    QStringList result;
    for (const auto &entry : byNumber)
        result << entry.second;
    return result;
}

QStringList PortListLinux::systemPorts(const QList<SystemPortInfo> &present)
{
    std::map<int, QString> byNumber;
    for (const SystemPortInfo &info : present) {
        const int number = TablePortNumber(info.portName);
        if (number <= 0)
            continue;
        QString entry = info.portName;
        const QString details = deviceDetails(info);
        if (!details.isEmpty())
            entry += QLatin1Char(' ') + details;
        // The number goes last because it is read from the entry's end, so digits in a device name
        // or description, as in "ttyUSB0 CP2102", are not taken for it. Of two devices with one
        // number, emplace keeps the first.
        byNumber.emplace(number, entry + QStringLiteral(" - COM") + QString::number(number));
    }
    QStringList result;
    for (const auto &entry : byNumber)
        result << entry.second;
    return result;
}

QList<SystemPortInfo> PortListLinux::availablePorts()
{
    return SysfsSerialPorts(QStringLiteral("/"));
}

QStringList PortListLinux::serialPorts() const
{
    return mappedPorts() + systemPorts(m_present());
}
