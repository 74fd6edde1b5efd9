#include "link/TcpExchange.h"

#include "link/Commands.h"
#include "link/EventWait.h"
#include "link/LinkLimits.h"
#include "link/LinkLog.h"
#include "link/LinkText.h"
#include "link/PortValue.h"
#include "link/StopFlag.h"

#include <QNetworkProxy>
#include <QTcpSocket>

namespace {

enum class ReadOutcome
{
    Reply,
    TimedOut,
    Failed
};

// Reads up to the first "!" for at most ms milliseconds. Bytes without the mark
// stay buffered for the next read. A reply that fills the read buffer without a
// mark is refused, like any other broken reply.
ReadOutcome readUpToMark(QTcpSocket &socket, EventWait &wait, const bool &failed, int ms,
                         QString &text)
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

} // namespace

TcpExchange::TcpExchange(QString hostText, QString portText, const StopFlag *stop)
    : m_hostText(std::move(hostText)), m_portText(std::move(portText)), m_stop(stop)
{
}

QString TcpExchange::TCPString(const QString &CmdStr, int Count)
{
    m_writes = 0;
    const QString host = m_hostText.trimmed();
    const quint16 port = PortFromField(m_portText);
    if (host.isEmpty() || port == 0 || isStopped(m_stop))
        return {}; // names no controller: stay off the network

    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy); // the controller is reached directly
    socket.setReadBufferSize(MaxReplyBytes);
    bool failed = false;
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket,
                     [&](QAbstractSocket::SocketError error) {
                         qCDebug(lcLink) << "tcp:" << error << socket.errorString();
                         failed = true;
                     });
    EventWait wait(m_stop);
    wait.wakeOn(&socket, &QAbstractSocket::connected);
    wait.wakeOn(&socket, &QAbstractSocket::errorOccurred);
    wait.wakeOn(&socket, &QIODevice::readyRead);

    socket.connectToHost(host, port);
    const bool connected = wait.until(TcpConnectTimeoutMs, [&] {
        return failed || socket.state() == QAbstractSocket::ConnectedState;
    });
    if (!connected || failed) {
        socket.abort();
        return {};
    }

    const QByteArray line = AsciiBytes(CmdStr) + "\r\n";
    QString reply;
    int i = 0;
    do {
        socket.write(line);
        ++m_writes;
        QString text;
        const ReadOutcome outcome = readUpToMark(socket, wait, failed, NetReadTimeoutMs, text);
        if (outcome == ReadOutcome::Failed)
            break;
        reply = text; // empty on a time-out
        ++i;
    } while (reply.isEmpty() && i <= Count && !isStopped(m_stop));

    socket.abort(); // whatever follows the first "!" goes with the connection
    return reply;
}

bool TcpExchange::IsWifiActiveTCP()
{
    QString reply = TCPString(CmdGetVersion, ProbeRetries);
    if (!ReplyContains(reply, ReplyVersion) && !isStopped(m_stop))
        reply = TCPString(CmdGetVersion, ProbeRetries);
    return ReplyContains(reply, ReplyVersion);
}
