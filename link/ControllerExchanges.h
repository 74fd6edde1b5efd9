#pragma once

#include "link/ControllerLink.h"

class QSerialPort;
class StopFlag;

// The controller link over the real transports: the serial port VaCom (port
// numbers mapped through the ports folder), and TCP and UDP to the Host and Port
// fields as typed. Made afresh for each use, so it always sees the current fields.
class ControllerExchanges final : public ControllerLink
{
public:
    // openNotes, when given, collects why serial devices could not be opened.
    ControllerExchanges(QSerialPort &VaCom, QString hostText, QString portText, QString portsDir,
                        const StopFlag *stop, QStringList *openNotes = nullptr);

    QString SerialString(int ComPortNo, const QString &CmdStr, int Count) override;
    bool IsSerialActive(int ComPortNo) override;
    QString TCPString(const QString &CmdStr, int Count) override;
    bool IsWifiActiveTCP() override;
    QString UDPString(const QString &CmdStr, int Count) override;
    bool IsWifiActiveUDP() override;

private:
    QSerialPort &m_port;
    QString m_hostText;
    QString m_portText;
    QString m_portsDir;
    const StopFlag *m_stop;
    QStringList *m_openNotes;
};
