#include "link/UdpExchange.h"

#include "link/Commands.h"
#include "link/EventWait.h"
#include "link/LinkLimits.h"
#include "link/LinkLog.h"
#include "link/LinkText.h"
#include "link/PortValue.h"
#include "link/StopFlag.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>

UdpExchange::UdpExchange(QString hostText, QString portText, const StopFlag *stop)
    : m_hostText(std::move(hostText)), m_portText(std::move(portText)), m_stop(stop)
{
}

QString UdpExchange::UDPString(const QString &CmdStr, int Count)
{
    m_writes = 0;
    const QString host = m_hostText.trimmed();
    const quint16 port = PortFromField(m_portText);
    if (host.isEmpty() || port == 0 || isStopped(m_stop))
        return {}; // names no controller: stay off the network

    QUdpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    bool failed = false;
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket,
                     [&](QAbstractSocket::SocketError error) {
                         qCDebug(lcLink) << "udp:" << error << socket.errorString();
                         failed = true;
                     });
    EventWait wait(m_stop);
    wait.wakeOn(&socket, &QAbstractSocket::connected);
    wait.wakeOn(&socket, &QAbstractSocket::errorOccurred);
    wait.wakeOn(&socket, &QIODevice::readyRead);

    // Resolves the host and binds to any local port; nothing is sent yet.
    socket.connectToHost(host, port);
    const bool connected = wait.until(TcpConnectTimeoutMs, [&] {
        return failed || socket.state() == QAbstractSocket::ConnectedState;
    });
    if (!connected || failed)
        return {};
    const QHostAddress peer = socket.peerAddress();
    const quint16 peerPort = socket.peerPort();

    // Takes the first datagram from the controller; others are dropped. The
    // socket is looked at only after it signalled: a wake-up with nothing to read
    // means the network stack reported an error (an unreachable port), which the
    // peek behind hasPendingDatagrams() consumes. Looking earlier would swallow
    // that report unseen.
    bool woken = false;
    QObject::connect(&socket, &QIODevice::readyRead, &socket, [&] { woken = true; });
    bool received = false;
    QString text;
    const auto takeDatagram = [&] {
        if (failed)
            return true;
        if (!woken)
            return false;
        woken = false;
        if (!socket.hasPendingDatagrams()) {
            failed = true;
            return true;
        }
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram(MaxReplyBytes);
            if (datagram.senderPort() == peerPort &&
                datagram.senderAddress().isEqual(peer, QHostAddress::ConvertV4MappedToIPv4)) {
                text = AsciiText(datagram.data());
                received = true;
                return true;
            }
        }
        return false;
    };

    const QByteArray bytes = AsciiBytes(CmdStr);
    QString reply;
    int i = 0;
    do {
        if (socket.write(bytes) < 0)
            break; // the stack refused the send (an earlier unreachable report)
        ++m_writes;
        received = false;
        wait.until(NetReadTimeoutMs, takeDatagram);
        if (failed)
            break;
        reply = received ? text : QString(); // empty on a time-out
        ++i;
    } while (reply.isEmpty() && i <= Count && !isStopped(m_stop));

    return reply;
}

bool UdpExchange::IsWifiActiveUDP()
{
    QString reply = UDPString(CmdGetVersion, ProbeRetries);
    if (!ReplyContains(reply, ReplyVersion) && !isStopped(m_stop))
        reply = UDPString(CmdGetVersion, ProbeRetries);
    return ReplyContains(reply, ReplyVersion);
}
