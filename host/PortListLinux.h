#pragma once

#include "host/PortListSource.h"

#include <QList>
#include <QString>

#include <functional>

// What the system tells of one present serial device.
struct SystemPortInfo
{
    QString portName;     // "ttyUSB0"
    QString description;  // "CP2102 USB to UART Bridge Controller", often empty
    QString manufacturer; // "Silicon Labs", often empty
};

// First one "COM<N>" for each COM<N> entry of the ports folder, by number, then
// one "<device> [<description or manufacturer>] - COM<N>" for each present
// system device of the fixed table, by number. Every entry ends in its number.
class PortListLinux : public PortListSource
{
public:
    using PresentPorts = std::function<QList<SystemPortInfo>()>;

    // present defaults to availablePorts(); tests hand in their own.
    explicit PortListLinux(QString portsDir, PresentPorts present = {});
    QStringList serialPorts() const override;

    // The two halves, separately, for tests.
    QStringList mappedPorts() const;
    static QStringList systemPorts(const QList<SystemPortInfo> &present);

    // The devices of the table present now (SysfsSerialPorts of this system).
    static QList<SystemPortInfo> availablePorts();

private:
    QString m_portsDir;
    PresentPorts m_present;
};
