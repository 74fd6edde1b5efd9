#pragma once

#include "link/ControllerLink.h"

#include "link/SerialPortDevice.h"

#include <QString>
#include <QStringList>

#include <memory>

class SerialExchange;
class StopFlag;

// The controller link of one run of a program, with or without windows: the one
// serial port VaCom (opened per exchange, port numbers mapped through the ports
// folder), TCP and UDP to the Host and Port it was last given, the stop flag that cuts a waiting
// exchange short, and the notes on why a serial device could not be opened.
class ControllerSession final : public ControllerLink
{
public:
    explicit ControllerSession(const StopFlag *stop);

    // The Host and Port texts (as typed) the next exchanges use; whoever holds
    // them hands them on at each change, so an edit counts from the next
    // exchange. Empty until set.
    void setAddress(const QString &hostText, const QString &portText)
    {
        m_hostText = hostText;
        m_portText = portText;
    }
    void setPortsDir(const QString &portsDir) { m_portsDir = portsDir; }

    // The one serial port, one exchange at a time.
    std::unique_ptr<SerialPortDevice> VaCom;

    QString SerialString(int ComPortNo, const QString &CmdStr, int Count) override;
    bool IsSerialActive(int ComPortNo) override;
    QString TCPString(const QString &CmdStr, int Count) override;
    bool IsWifiActiveTCP() override;
    QString UDPString(const QString &CmdStr, int Count) override;
    bool IsWifiActiveUDP() override;
    QStringList takeLinkNotes() override;

private:
    SerialExchange serial();
    // The exchange tells the link notes why a port would not open.
    void noteOpenFailures(SerialExchange &exchange);
    // A network exchange's result; when it found nobody, the link notes also
    // say why the address cannot be the controller's, if this computer knows.
    template <typename Result> Result noteAddress(Result result)
    {
        if (!ReachedSomeone(result))
            noteUnreachedAddress();
        return result;
    }
    static bool ReachedSomeone(bool active) { return active; }
    static bool ReachedSomeone(const QString &reply) { return !reply.isEmpty(); }
    void noteUnreachedAddress();

    QString m_hostText;
    QString m_portText;
    QString m_portsDir;
    const StopFlag *m_stop;
    QStringList m_linkNotes; // filled by the exchanges as they run
};
