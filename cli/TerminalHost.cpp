/*
 * Holds one network's settings as separate values, with Host and Port kept as text. The session
 * fetches both through callbacks, so load() has nothing to hand over when they change. load()
 * turns the record's interface name into an enumerator and toSave() turns it back.
 */
#include "cli/TerminalHost.h"

#include "cli/TerminalQuestion.h"
#include "host/ComPortNumber.h"
#include "host/NetworkNameSource.h"
#include "link/DelayMs.h"

#include <cstdio>
#include <utility>

// The callbacks capture this, so the object must stay at its address for as long as the session
// may call them.
TerminalHost::TerminalHost(Setup setup) : m_setup(std::move(setup))
{
    // As the dialog's fields: read at each exchange, so --host and --port count.
    m_session.readAddressFrom([this] { return m_host; }, [this] { return m_portText; });
    m_session.setPortsDir(m_setup.portsDir);
}

void TerminalHost::load(const NetworkRecord &record)
{
    m_recordLoaded = true;
    m_host = record.host;
    m_portText = QString::number(record.port);
    m_autoscan = record.autoscan;
    m_arvik60 = record.arvik60;
    m_protocol = record.protocol;
    // Any other text, an empty one included, becomes aiNone, and for that toSave() leaves
    // save.active as it was constructed.
    if (record.active == QLatin1String("Serial"))
        m_state.ActiveInterface = aiSerial;
    else if (record.active == QLatin1String("WiFi"))
        m_state.ActiveInterface = aiWiFi;
    else
        m_state.ActiveInterface = aiNone;
    // Port 5 gives "COM5". Port 0 means none is remembered, and value(0) gives an empty text when
    // the list has no entries.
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
    // A network that was given wins over the system's current one, and m_setup.network also serves
    // when there is no source to ask.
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
        // Flushed at each line, because output into a pipe is otherwise held back until the buffer
        // fills.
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
        // Set first, so that the source is asked once at most, even if it is absent or returns
        // nothing.
        m_portListRead = true;
        if (m_setup.portList)
            m_portList = m_setup.portList();
    }
    return m_portList;
}
