/*
 * Carries out each controller command with an exchange object built for that one call, so no
 * socket or retry count is carried over to the next. The serial calls share one port and attach
 * the notes list before they run. The TCP and UDP calls hand on the stored Host and Port texts
 * unparsed.
 */
#include "link/ControllerExchanges.h"

#include "host/SerialDevice.h"
#include "link/SerialExchange.h"
#include "link/TcpExchange.h"
#include "link/UdpExchange.h"

ControllerExchanges::ControllerExchanges(QSerialPort &VaCom, QString hostText, QString portText,
                                         QString portsDir, const StopFlag *stop,
                                         QStringList *openNotes)
    : m_port(VaCom), m_hostText(std::move(hostText)), m_portText(std::move(portText)),
      m_portsDir(std::move(portsDir)), m_stop(stop), m_openNotes(openNotes)
{
}

namespace {

SerialExchange serialOn(QSerialPort &port, const QString &portsDir, const StopFlag *stop)
{
    // The folder name is captured by value, so the lookup does not depend on the caller's string.
    // The port and the stop flag are only borrowed and must outlive the exchange.
    return SerialExchange(
        port, [portsDir](int n) { return SerialDeviceForPort(n, portsDir); }, stop);
}

} // namespace

QString ControllerExchanges::SerialString(int ComPortNo, const QString &CmdStr, int Count)
{
    SerialExchange serial = serialOn(m_port, m_portsDir, m_stop);
    // Attached before the command runs, because a failed open is noted during the send. A null
    // list leaves the notes off.
    serial.setOpenNotes(m_openNotes);
    return serial.SerialString(ComPortNo, CmdStr, Count);
}

bool ControllerExchanges::IsSerialActive(int ComPortNo)
{
    SerialExchange serial = serialOn(m_port, m_portsDir, m_stop);
    serial.setOpenNotes(m_openNotes);
    return serial.IsSerialActive(ComPortNo);
}

QString ControllerExchanges::TCPString(const QString &CmdStr, int Count)
{
    return TcpExchange(m_hostText, m_portText, m_stop).TCPString(CmdStr, Count);
}

bool ControllerExchanges::IsWifiActiveTCP()
{
    return TcpExchange(m_hostText, m_portText, m_stop).IsWifiActiveTCP();
}

QString ControllerExchanges::UDPString(const QString &CmdStr, int Count)
{
    return UdpExchange(m_hostText, m_portText, m_stop).UDPString(CmdStr, Count);
}

bool ControllerExchanges::IsWifiActiveUDP()
{
    return UdpExchange(m_hostText, m_portText, m_stop).IsWifiActiveUDP();
}
