#pragma once

#include "host/NetworkRecord.h"

#include <QString>
#include <QStringList>

// The records zorvex-test-saver saves: save i of a run named name goes to the
// network "<name>-<i>", with values that differ from save to save.
inline QString SaverNetwork(const QString &name, int i)
{
    return name + QLatin1Char('-') + QString::number(i);
}

inline NetworkSave SaverRecord(const QString &name, int i)
{
    NetworkSave save;
    save.comPort = i % 90 + 1;
    save.hostText = name.toLower() + QStringLiteral(".host.") + QString::number(i);
    save.portText = QString::number(1000 + i);
    save.active = i % 2 ? aiSerial : aiWiFi;
    save.autoscan = i % 2;
    save.arvik60 = i % 3 == 0;
    save.protocol = i % 3 - 1;
    return save;
}

// The lines that record leaves in its section, in order.
inline QStringList SaverLines(const QString &name, int i)
{
    const NetworkSave save = SaverRecord(name, i);
    return {QStringLiteral("ComPort=") + QString::number(save.comPort),
            QStringLiteral("HostStr=") + save.hostText,
            QStringLiteral("Port=") + save.portText,
            QStringLiteral("Active=") + (save.active == aiSerial ? "Serial" : "WiFi"),
            QStringLiteral("Autoscan=") + (save.autoscan ? "1" : "0"),
            QStringLiteral("Arvik-60=") + (save.arvik60 ? "1" : "0"),
            QStringLiteral("Protocol=") + QString::number(save.protocol)};
}
