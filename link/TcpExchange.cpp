#include "link/TcpExchange.h"

#include "link/EventWait.h"
#include "link/LinkLimits.h"
#include "link/LinkText.h"
#include "link/NetworkFraming.h"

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

// Reads up to the first "!" (CutTcpReply). Bytes without the mark stay
// buffered for the next read. A reply that fills the read buffer without a
// mark is refused, like any other broken reply.
NetworkExchange::ReadOutcome TcpExchange::read(QAbstractSocket &socket, EventWait &wait,
                                               bool &failed, int ms, QString &text)
{
    TcpReplyCut cut;
    const auto ready = [&] {
        cut = CutTcpReply(socket.peek(MaxReplyBytes), MaxReplyBytes);
        return cut.outcome != TcpReplyCut::NeedMore || failed;
    };
    if (!wait.until(ms, ready))
        return ReadOutcome::TimedOut;
    if (cut.outcome != TcpReplyCut::Reply)
        return ReadOutcome::Failed;
    socket.skip(cut.taken);
    text = cut.text;
    return ReadOutcome::Reply;
}
