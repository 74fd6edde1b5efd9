#include "link/TcpExchange.h"

#include "link/EventWait.h"
#include "link/LinkLimits.h"
#include "link/LinkText.h"

#include <QNetworkProxy>
#include <QTcpSocket>

TcpExchange::TcpExchange(QString hostText, QString portText, const StopFlag *stop)
    : NetworkExchange(std::move(hostText), std::move(portText), stop, "tcp:")
{
}

std::unique_ptr<QAbstractSocket> TcpExchange::makeSocket() const
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy); // the controller is reached directly
    socket->setReadBufferSize(MaxReplyBytes);
    return socket;
}

QByteArray TcpExchange::frame(const QString &CmdStr) const
{
    return AsciiBytes(CmdStr) + "\r\n";
}

// Reads up to the first "!". Bytes without the mark stay buffered for the next
// read. A reply that fills the read buffer without a mark is refused, like any
// other broken reply.
NetworkExchange::ReadOutcome TcpExchange::read(QAbstractSocket &socket, EventWait &wait,
                                               bool &failed, int ms, QString &text)
{
    qsizetype mark = -1;
    const auto ready = [&] {
        mark = socket.peek(MaxReplyBytes).indexOf('!');
        return mark >= 0 || failed || socket.bytesAvailable() >= MaxReplyBytes;
    };
    if (!wait.until(ms, ready))
        return ReadOutcome::TimedOut;
    if (mark < 0)
        return ReadOutcome::Failed;
    text = AsciiText(socket.read(mark + 1).chopped(1));
    return ReadOutcome::Reply;
}
