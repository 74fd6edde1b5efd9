#include "link/UdpExchange.h"

#include "link/EventWait.h"
#include "link/LinkLimits.h"
#include "link/LinkText.h"
#include "link/NetworkFraming.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>

UdpExchange::UdpExchange(QString hostText, QString portText, const StopFlag *stop)
    : NetworkExchange(std::move(hostText), std::move(portText), stop, "udp:")
{
}

std::unique_ptr<QAbstractSocket> UdpExchange::makeSocket() const
{
    auto socket = std::make_unique<QUdpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    return socket;
}

QByteArray UdpExchange::frame(const QString &CmdStr) const
{
    return AsciiBytes(CmdStr);
}

void UdpExchange::prepare(QAbstractSocket &socket)
{
    m_peer = socket.peerAddress();
    m_peerPort = socket.peerPort();
    m_woken = false;
    QObject::connect(&socket, &QIODevice::readyRead, &socket, [this] { m_woken = true; });
}

// Takes the first datagram from the controller; others are dropped. The socket
// is looked at only after it signalled: a wake-up with nothing to read means the
// network stack reported an error (an unreachable port), which the peek behind
// hasPendingDatagrams() consumes. Looking earlier would swallow that report unseen.
NetworkExchange::ReadOutcome UdpExchange::read(QAbstractSocket &socket, EventWait &wait,
                                               bool &failed, int ms, QString &text)
{
    auto &udp = static_cast<QUdpSocket &>(socket);
    bool received = false;
    const auto takeDatagram = [&] {
        if (failed)
            return true;
        if (!m_woken)
            return false;
        m_woken = false;
        if (!udp.hasPendingDatagrams()) {
            failed = true;
            return true;
        }
        while (udp.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = udp.receiveDatagram(MaxReplyBytes);
            const std::optional<QString> reply =
                AcceptDatagram(datagram.senderAddress(), quint16(datagram.senderPort()),
                               datagram.data(), m_peer, m_peerPort, MaxReplyBytes);
            if (reply) {
                text = *reply;
                received = true;
                return true;
            }
        }
        return false;
    };
    wait.until(ms, takeDatagram);
    if (failed)
        return ReadOutcome::Failed;
    return received ? ReadOutcome::Reply : ReadOutcome::TimedOut;
}
