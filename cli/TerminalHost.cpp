#include "cli/TerminalHost.h"

#include "cli/TerminalQuestion.h"
#include "host/ComPortNumber.h"
#include "host/NetworkNameSource.h"
#include "link/ControllerExchanges.h"
#include "link/DelayMs.h"
#include "link/SerialExchange.h"

#include <cstdio>
#include <utility>

TerminalHost::TerminalHost(Setup setup) : m_setup(std::move(setup))
{
    ConfigureVaCom(m_port);
}

void TerminalHost::load(const NetworkRecord &record)
{
    m_recordLoaded = true;
    m_host = record.host;
    m_portText = QString::number(record.port);
    m_autoscan = record.autoscan;
    m_arvik60 = record.arvik60;
    m_protocol = record.protocol;
    if (record.active == QLatin1String("Serial"))
        m_state.ActiveInterface = aiSerial;
    else if (record.active == QLatin1String("WiFi"))
        m_state.ActiveInterface = aiWiFi;
    else
        m_state.ActiveInterface = aiNone;
    if (record.comPort != 0)
        m_portBoxText = QStringLiteral("COM") + QString::number(record.comPort);
    else
        m_portBoxText = portList().value(0); // the list's first entry, as the dialog selects it
}

NetworkSave TerminalHost::toSave() const
{
    NetworkSave save;
    save.comPort = GetComPortNumber(m_portBoxText);
    save.hostText = m_host;
    save.portText = m_portText;
    if (m_state.ActiveInterface == aiSerial)
        save.active = QStringLiteral("Serial");
    else if (m_state.ActiveInterface == aiWiFi)
        save.active = QStringLiteral("WiFi");
    save.autoscan = m_autoscan;
    save.arvik60 = m_arvik60;
    save.protocol = m_protocol;
    return save;
}

QString TerminalHost::GetNetworkSSID()
{
    if (m_setup.networkGiven || !m_setup.networkName)
        return m_setup.network;
    return m_setup.networkName->GetNetworkSSID();
}

void TerminalHost::log(const QString &line)
{
    m_lines << line;
    if (m_setup.printLog) {
        std::fputs(line.toLocal8Bit().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void TerminalHost::logBlank()
{
    log(QString());
}

void TerminalHost::wait(int ms)
{
    DelayMs(ms, &m_state.Closing);
}

bool TerminalHost::confirm(const QString &question)
{
    if (m_setup.assumeYes)
        return true;
    return AskYesNo(question, m_state.Closing);
}

void TerminalHost::inform(const QString &message)
{
    std::fprintf(stderr, "zorvexctl: %s\n", message.toLocal8Bit().constData());
}

QStringList TerminalHost::portList()
{
    if (!m_portListRead) {
        m_portListRead = true;
        if (m_setup.portList)
            m_portList = m_setup.portList();
    }
    return m_portList;
}

// --- the controller link, to the fields as held here --------------------------------

ControllerExchanges TerminalHost::exchanges()
{
    // Made afresh for each exchange, so it always sees the current host and port.
    return ControllerExchanges(m_port, m_host, m_portText, m_setup.portsDir, &m_state.Closing,
                               &m_linkNotes);
}

QStringList TerminalHost::takeLinkNotes()
{
    return std::exchange(m_linkNotes, {});
}

QString TerminalHost::SerialString(int ComPortNo, const QString &CmdStr, int Count)
{
    return exchanges().SerialString(ComPortNo, CmdStr, Count);
}

bool TerminalHost::IsSerialActive(int ComPortNo)
{
    return exchanges().IsSerialActive(ComPortNo);
}

QString TerminalHost::TCPString(const QString &CmdStr, int Count)
{
    return exchanges().TCPString(CmdStr, Count);
}

bool TerminalHost::IsWifiActiveTCP()
{
    return exchanges().IsWifiActiveTCP();
}

QString TerminalHost::UDPString(const QString &CmdStr, int Count)
{
    return exchanges().UDPString(CmdStr, Count);
}

bool TerminalHost::IsWifiActiveUDP()
{
    return exchanges().IsWifiActiveUDP();
}
