#pragma once

#include <QString>

class StopFlag;

// One command over a fresh TCP connection to the controller, closed after the
// exchange. The command goes out followed by CR LF; a reply is the text up to the
// first "!", which is removed. Every wait runs in a nested event loop, so the window
// stays responsive; a raised stop flag ends the exchange at once. Errors are
// dropped: the exchange then returns the empty text.
class TcpExchange
{
public:
    // hostText and portText are the Host and Port fields as typed.
    explicit TcpExchange(QString hostText, QString portText, const StopFlag *stop = nullptr);

    // Connects (at most 5000 ms), then writes CmdStr and reads for 50 ms at most
    // Count + 1 times, until a reply is not empty. Returns that reply.
    QString TCPString(const QString &CmdStr, int Count);

    // Whether a controller answers "KWGv!", trying two exchanges.
    bool IsWifiActiveTCP();

    // How many times the last TCPString wrote its command.
    int writeCount() const { return m_writes; }

private:
    QString m_hostText;
    QString m_portText;
    const StopFlag *m_stop;
    int m_writes = 0;
};
