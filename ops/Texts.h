#pragma once

#include <QString>

// Texts that several operations log or show.
namespace Texts {
inline QString activeOnCom(int port)
{
    return QStringLiteral("Zorvex active on COM") + QString::number(port);
}
inline QString serialStatus(int port)
{
    return QStringLiteral("Serial interface active: COM") + QString::number(port);
}
inline QString checkSettingsAndTryAgain()
{
    return QStringLiteral("Check Settings and try again");
}
inline QString checkSettings()
{
    return QStringLiteral("Check Settings");
}
inline QString notActive()
{
    return QStringLiteral("...but it does not appear to be active.");
}
inline QString clickTestWiFi()
{
    return QStringLiteral("Click on \"Test Wi-Fi\" button");
}
inline QString clickTestComs()
{
    return QStringLiteral("Click on \"Test COMs\" button");
}
inline QString clickTestAll()
{
    return QStringLiteral("Click on \"Test All\" button");
}
inline QString activeOnTcp()
{
    return QStringLiteral("Zorvex active on Wi-Fi (TCP)");
}
inline QString activeOnUdp()
{
    return QStringLiteral("Zorvex active on Wi-Fi (UDP)");
}
inline QString tcpStatus()
{
    return QStringLiteral("Wi-Fi interface active: TCP");
}
inline QString udpStatus()
{
    return QStringLiteral("Wi-Fi interface active: UDP");
}
} // namespace Texts
