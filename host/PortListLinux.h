#pragma once

#include "host/PortListSource.h"

#include <QString>

// First one "COM<N>" for each COM<N> entry of the ports folder, by number, then
// one "<device> - COM<N>" for each present system device of the fixed table.
class PortListLinux : public PortListSource
{
public:
    explicit PortListLinux(QString portsDir);
    QStringList serialPorts() const override;

    // The two halves, separately, for tests.
    QStringList mappedPorts() const;
    static QStringList systemPorts(const QStringList &presentDeviceNames);

private:
    QString m_portsDir;
};
