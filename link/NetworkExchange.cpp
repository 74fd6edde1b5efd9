/*
 * Runs one command over a fresh socket: check the address, connect, then write and read until a
 * reply arrives or the tries run out. The derived class supplies the socket, the framing and the
 * read. The socket's error handler sets a flag that the connect wait tests and each read receives.
 * Every path after the socket is made returns the text read so far, which is empty on failure.
 */
#include "link/NetworkExchange.h"

#include "link/EventWait.h"
#include "link/LinkLimits.h"
#include "link/LinkLog.h"
#include "link/PortValue.h"
#include "link/StopFlag.h"

#include <QAbstractSocket>

NetworkExchange::NetworkExchange(QString hostText, QString portText, const StopFlag *stop,
                                 const char *name)
    : Exchange(stop), m_hostText(std::move(hostText)), m_portText(std::move(portText)), m_name(name)
{
}

QString NetworkExchange::send(const QString &CmdStr, int Count)
{
    // Reset before the early return, so writeCount() gives 0 when nothing was sent.
    m_writes = 0;
    const QString host = m_hostText.trimmed();
    const quint16 port = PortFromField(m_portText);
    if (host.isEmpty() || port == 0 || isStopped(m_stop))
        return {}; // names no controller: stay off the network

    const std::unique_ptr<QAbstractSocket> socket = makeSocket();
    bool failed = false;
    // Connected before connectToHost, so an error reported during that call is not missed.
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, socket.get(),
                     [&](QAbstractSocket::SocketError error) {
                         qCDebug(lcLink) << m_name << error << socket->errorString();
                         failed = true;
                     });
    EventWait wait(m_stop);
    wait.wakeOn(socket.get(), &QAbstractSocket::connected);
    wait.wakeOn(socket.get(), &QAbstractSocket::errorOccurred);
    wait.wakeOn(socket.get(), &QIODevice::readyRead);

    socket->connectToHost(host, port);
    const bool connected = wait.until(TcpConnectTimeoutMs, [&] {
        return failed || socket->state() == QAbstractSocket::ConnectedState;
    });
    // The wait also ends with true on an error, so both values are needed to tell a connection
    // from a failure.
    if (!connected || failed) {
        socket->abort();
        return {};
    }
    prepare(*socket);

    const QByteArray bytes = frame(CmdStr);
    QString reply;
    int i = 0;
    do {
        if (socket->write(bytes) < 0)
            break; // the stack refused the send (an earlier error report)
        ++m_writes;
        QString text;
        // Earlier reads were all empty, or the loop would have ended, so a failed read leaves the
        // reply empty.
        if (read(*socket, wait, failed, NetReadTimeoutMs, text) == ReadOutcome::Failed)
            break;
        reply = text; // empty on a time-out
        // Counts completed tries: with Count 3, i reaches 4 after the fourth write and the loop
        // ends.
        ++i;
    } while (reply.isEmpty() && i <= Count && !isStopped(m_stop));

    socket->abort(); // whatever follows the reply goes with the socket
    return reply;
}
