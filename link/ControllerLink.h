#pragma once

#include <QString>

// The six exchanges with the controller: one command over serial, TCP or UDP with
// its retry count, and the presence probe of each link. Replies are returned as
// read; callers only ask whether they contain an expected text.
class ControllerLink
{
public:
    virtual ~ControllerLink() = default;

    virtual QString SerialString(int ComPortNo, const QString &CmdStr, int Count) = 0;
    virtual bool IsSerialActive(int ComPortNo) = 0;
    virtual QString TCPString(const QString &CmdStr, int Count) = 0;
    virtual bool IsWifiActiveTCP() = 0;
    virtual QString UDPString(const QString &CmdStr, int Count) = 0;
    virtual bool IsWifiActiveUDP() = 0;
};
