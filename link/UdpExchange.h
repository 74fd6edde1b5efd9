#pragma once

#include <QString>

class StopFlag;

// One command as a UDP datagram to the controller, over a socket opened for the
// exchange and closed after it. The socket is connected to the controller's
// address and port, so datagrams from anywhere else are never taken; a reply is
// the whole next datagram, end mark included. Every wait runs in a nested event
// loop; a raised stop flag ends the exchange at once. Errors (a host that does not
// resolve, a port reported unreachable) are dropped: the exchange returns empty.
class UdpExchange
{
public:
    // hostText and portText are the Host and Port fields as typed.
    explicit UdpExchange(QString hostText, QString portText, const StopFlag *stop = nullptr);

    // Sends CmdStr and receives for 50 ms at most Count + 1 times, until a
    // datagram with text arrives. Returns that text.
    QString UDPString(const QString &CmdStr, int Count);

    // Whether a controller answers "KWGv!", trying two exchanges.
    bool IsWifiActiveUDP();

    // How many datagrams the last UDPString sent.
    int writeCount() const { return m_writes; }

private:
    QString m_hostText;
    QString m_portText;
    const StopFlag *m_stop;
    int m_writes = 0;
};
