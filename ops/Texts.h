/*
 * Supplies the fixed phrases as static functions that return a QString by value, with no state to
 * set up first. The variants with a port go through withPort, and the rest return literals. The
 * protocol swap, the start-up check and the Wi-Fi reset take hints or results from here.
 */
#pragma once

#include <QString>

// Texts that several operations log or show.
struct Texts
{
    // Where the controller answered, in the log and in the status line.
    static QString activeOnCom(int port) { return withPort("Zorvex active on COM", port); }
    static QString activeOnTcp() { return QStringLiteral("Zorvex active on Wi-Fi (TCP)"); }
    static QString activeOnUdp() { return QStringLiteral("Zorvex active on Wi-Fi (UDP)"); }
    static QString serialStatus(int port) { return withPort("Serial interface active: COM", port); }
    static QString tcpStatus() { return QStringLiteral("Wi-Fi interface active: TCP"); }
    static QString udpStatus() { return QStringLiteral("Wi-Fi interface active: UDP"); }

    // What the user may do next.
    static QString notActive() { return QStringLiteral("...but it does not appear to be active."); }
    static QString checkSettings() { return QStringLiteral("Check Settings"); }
    static QString checkSettingsAndTryAgain()
    {
        return QStringLiteral("Check Settings and try again");
    }
    static QString clickTestWiFi() { return QStringLiteral("Click on \"Test Wi-Fi\" button"); }
    static QString clickTestComs() { return QStringLiteral("Click on \"Test COMs\" button"); }
    static QString clickTestAll() { return QStringLiteral("Click on \"Test All\" button"); }

private:
    // Appends the port in decimal with no space between, so activeOnCom(3) gives "Zorvex active on
    // COM3". The prefix is read as Latin-1, so keep it to those characters.
    static QString withPort(const char *text, int port)
    {
        return QLatin1String(text) + QString::number(port);
    }
};
