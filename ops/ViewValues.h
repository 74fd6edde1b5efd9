#pragma once

#include <QString>
#include <QStringList>

// The few values an operation reads or sets besides the log: the serial port
// named by the user, the two options, the Wi-Fi protocol selector, and where the
// user is sent next.
class ViewValues
{
public:
    virtual ~ViewValues() = default;

    // The serial port as named by the user (a port-box text such as "COM3"), and
    // the ports Test All goes through, in order.
    virtual QString portText() = 0;
    virtual QStringList portList() = 0;
    virtual void setPortText(const QString &text) = 0;

    virtual bool autoscan() = 0;
    virtual bool arvik60() = 0;

    // The protocol selector: -1 none, 0 TCP, 1 UDP.
    virtual int protocolIndex() = 0;
    virtual void setProtocolIndex(int index) = 0;
    virtual void setProtocolEnabled(bool enabled) = 0;
    virtual void setProtocolTip(const QString &tip) = 0;

    // Sends the user to the settings (the dialog, or whatever stands for it).
    virtual void showSettings() = 0;
    // Puts the keyboard focus on the way to the settings.
    virtual void focusSettings() = 0;
    // Ends the program.
    virtual void endProgram() = 0;
};
