#pragma once

#include <QString>
#include <QStringList>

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

    // Lines explaining why a serial device could not be opened since the last
    // call (no permission, held by another program), each once; then forgets them.
    virtual QStringList takeLinkNotes() { return {}; }
};
