#pragma once

#include "link/Exchange.h"

#include <memory>

class EventWait;
class QAbstractSocket;

// What TCP and UDP share: the controller's address from the Host and Port fields
// as typed, a fresh socket per exchange connected within 5000 ms (for UDP this
// only resolves the host and binds; nothing is sent), then the command written
// and a reply awaited for 50 ms at most Count + 1 times, until a reply is not
// empty. A Host or Port that names no controller never touches the network.
class NetworkExchange : public Exchange
{
public:
    QString send(const QString &CmdStr, int Count) final;

protected:
    NetworkExchange(QString hostText, QString portText, const StopFlag *stop, const char *name);

    enum class ReadOutcome
    {
        Reply,
        TimedOut,
        Failed // the connection broke or the reply was unusable: stop the exchange
    };

    virtual std::unique_ptr<QAbstractSocket> makeSocket() const = 0;
    // The command as it goes on the wire.
    virtual QByteArray frame(const QString &CmdStr) const = 0;
    // Called once the socket is connected, before the first write.
    virtual void prepare(QAbstractSocket &socket) { Q_UNUSED(socket); }
    // Waits up to ms for one reply; text is empty on a time-out. failed is set
    // when the socket reports an error.
    virtual ReadOutcome read(QAbstractSocket &socket, EventWait &wait, bool &failed, int ms,
                             QString &text) = 0;

private:
    QString m_hostText;
    QString m_portText;
    const char *m_name; // for the log
};
