#include "host/PortListLinux.h"

#include "host/SerialDevice.h"

#include <QDir>
#include <QSerialPortInfo>

#include <algorithm>
#include <map>

PortListLinux::PortListLinux(QString portsDir) : m_portsDir(std::move(portsDir)) {}

QStringList PortListLinux::mappedPorts() const
{
    std::map<int, QString> byNumber;
    const QDir dir(m_portsDir);
    if (m_portsDir.isEmpty() || !dir.exists())
        return {};
    const QStringList names =
        dir.entryList({QStringLiteral("COM*")}, QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const QString digits = name.mid(3);
        const int number = digits.toInt(&ok);
        // Only plain "COM<N>" names: "COM05" or "COM5.bak" would not map back.
        if (ok && number > 0 && digits == QString::number(number))
            byNumber.emplace(number, name);
    }
    QStringList result;
    for (const auto &entry : byNumber)
        result << entry.second;
    return result;
}

QStringList PortListLinux::systemPorts(const QStringList &presentDeviceNames)
{
    std::map<int, QString> byNumber;
    for (const QString &device : presentDeviceNames) {
        const int number = TablePortNumber(device);
        if (number > 0)
            byNumber.emplace(number, device + QStringLiteral(" - COM") + QString::number(number));
    }
    QStringList result;
    for (const auto &entry : byNumber)
        result << entry.second;
    return result;
}

QStringList PortListLinux::serialPorts() const
{
    QStringList present;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        present << info.portName();
    return mappedPorts() + systemPorts(present);
}
