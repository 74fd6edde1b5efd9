#pragma once

#include "tools/ControllerSim.h"

#include <QString>
#include <QStringList>

// What the zorvex-sim program was asked to do.
struct SimOptions
{
    QString portsDir;        // where COM<N> is linked
    int comNumber = 9;       // 0: no serial link
    quint16 tcpPort = 54372; // 0: no TCP
    quint16 udpPort = 54372; // 0: no UDP
    ControllerSim::Interface interfaceKind = ControllerSim::Interface::Serial;
    ControllerSim::Protocol protocol = ControllerSim::Protocol::Tcp;
    QByteArray version = "1.07";
    ControllerSim::Faults faults;
};

// Reads the command line. On bad input returns false with a message in error;
// --help and --version print and exit inside.
bool ParseSimOptions(const QStringList &arguments, const QString &defaultPortsDir,
                     SimOptions &options, QString &error);
