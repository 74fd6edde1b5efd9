#pragma once

#include <QString>
#include <QStringList>

// The few values an operation reads or sets besides the log: the serial port
// named by the user, the two options and the Wi-Fi protocol chosen.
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

    // The protocol: -1 none, 0 TCP, 1 UDP.
    virtual int protocolIndex() = 0;
    virtual void setProtocolIndex(int index) = 0;
};
