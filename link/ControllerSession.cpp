/*
 * Keeps one serial port and one address for a whole run, and builds a short-lived exchange from
 * them for each command. Serial exchanges write their open failures straight into the shared note
 * list. Network results pass through noteAddress, which checks the route only when the result is
 * false or empty. The notes pile up over several exchanges until takeLinkNotes collects them.
 */
#include "link/ControllerSession.h"

#include "host/SerialDevice.h"
#include "link/SerialExchange.h"
#include "link/SerialOpenNote.h"
#include "link/TcpExchange.h"
#include "link/UdpExchange.h"

#ifdef Q_OS_UNIX
#include "host/NetworkChecks.h"
#endif

#include <utility>

ControllerSession::ControllerSession(const StopFlag *stop)
    : VaCom(MakeSerialPortDevice()), m_stop(stop)
{
}

SerialExchange ControllerSession::serial()
{
    // The folder is copied into the lookup, so a setPortsDir call made while the exchange waits in
    // its event loop counts only from the next one.
    return SerialExchange(
        *VaCom, [dir = m_portsDir](int n) { return SerialDeviceForPort(n, dir); }, m_stop);
}

void ControllerSession::noteOpenFailures(SerialExchange &exchange)
{
    // The exchange keeps a pointer to the list, so it must not outlive this session.
    exchange.setOpenNotes(&m_linkNotes);
    exchange.setMissingPortNote([dir = m_portsDir](int n) { return PortMissingNote(n, dir); });
}

QString ControllerSession::SerialString(int ComPortNo, const QString &CmdStr, int Count)
{
    SerialExchange exchange = serial();
    noteOpenFailures(exchange);
    return exchange.SerialString(ComPortNo, CmdStr, Count);
}

bool ControllerSession::IsSerialActive(int ComPortNo)
{
    SerialExchange exchange = serial();
    noteOpenFailures(exchange);
    return exchange.IsSerialActive(ComPortNo);
}

QString ControllerSession::TCPString(const QString &CmdStr, int Count)
{
    return noteAddress(TcpExchange(m_hostText, m_portText, m_stop).TCPString(CmdStr, Count));
}

bool ControllerSession::IsWifiActiveTCP()
{
    return noteAddress(TcpExchange(m_hostText, m_portText, m_stop).IsWifiActiveTCP());
}

QString ControllerSession::UDPString(const QString &CmdStr, int Count)
{
    return noteAddress(UdpExchange(m_hostText, m_portText, m_stop).UDPString(CmdStr, Count));
}

bool ControllerSession::IsWifiActiveUDP()
{
    return noteAddress(UdpExchange(m_hostText, m_portText, m_stop).IsWifiActiveUDP());
}

void ControllerSession::noteUnreachedAddress()
{
#ifdef Q_OS_UNIX
    // The check of this computer's verdict on the address: behind a gateway or
    // on no network here, no controller's access point can be what answers.
    const DoctorCheck route = CheckRouteFromHere(m_hostText, SystemRoutes());
    // The same verdict is listed once, however many exchanges fail before the notes are taken.
    if (!route.ok && !m_linkNotes.contains(CheckLine(route)))
        m_linkNotes.append(CheckLine(route));
#endif
}

QStringList ControllerSession::takeLinkNotes()
{
    // Hands the list over and leaves an empty one, so the next call returns only later notes.
    return std::exchange(m_linkNotes, {});
}
