#pragma once

#include "link/NetworkExchange.h"

// One command over a fresh TCP connection to the controller, closed after the
// exchange. The command goes out followed by CR LF; a reply is the text up to the
// first "!", which is removed; whatever follows it goes with the connection.
class TcpExchange final : public NetworkExchange
{
public:
    // hostText and portText are the Host and Port fields as typed.
    explicit TcpExchange(QString hostText, QString portText, const StopFlag *stop = nullptr);

    QString TCPString(const QString &CmdStr, int Count) { return send(CmdStr, Count); }
    bool IsWifiActiveTCP() { return isActive(); }

protected:
    std::unique_ptr<QAbstractSocket> makeSocket() const override;
    QByteArray frame(const QString &CmdStr) const override;
    ReadOutcome read(QAbstractSocket &socket, EventWait &wait, bool &failed, int ms,
                     QString &text) override;
};
