#pragma once

#include "link/NetworkExchange.h"

#include <QHostAddress>

// One command as a UDP datagram to the controller, over a socket opened for the
// exchange and closed after it. The socket is connected to the controller's
// address and port, so datagrams from anywhere else are never taken; a reply is
// the whole next datagram, end mark included. A port reported unreachable ends
// the exchange.
class UdpExchange final : public NetworkExchange
{
public:
    // hostText and portText are the Host and Port fields as typed.
    explicit UdpExchange(QString hostText, QString portText, const StopFlag *stop = nullptr);

    QString UDPString(const QString &CmdStr, int Count) { return send(CmdStr, Count); }
    bool IsWifiActiveUDP() { return isActive(); }

protected:
    std::unique_ptr<QAbstractSocket> makeSocket() const override;
    QByteArray frame(const QString &CmdStr) const override;
    void prepare(QAbstractSocket &socket) override;
    ReadOutcome read(QAbstractSocket &socket, EventWait &wait, bool &failed, int ms,
                     QString &text) override;

private:
    QHostAddress m_peer;
    quint16 m_peerPort = 0;
    bool m_woken = false; // the socket signalled since the last look
};
