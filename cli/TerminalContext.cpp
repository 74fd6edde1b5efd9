/*
 * Keeps one network's settings in memory while an operation runs on a terminal: load() takes the
 * record in, edits change it, and toSave() gives it back. In between, the port lives as text in
 * m_portBox and the active interface in m_state, so m_record's own copies of those two may be out
 * of date. Code that needs a full record must therefore go through toSave().
 */
#include "cli/TerminalContext.h"

#include "cli/TerminalQuestion.h"
#include "cli/TerminalText.h"
#include "host/ComPortNumber.h"
#include "host/NetworkNameSource.h"
#include "link/DelayMs.h"

#include <cstdio>
#include <utility>

TerminalContext::TerminalContext(Setup setup) : m_setup(std::move(setup))
{
    m_session.setPortsDir(m_setup.portsDir);
}

void TerminalContext::load(const NetworkRecord &record)
{
    m_recordLoaded = true;
    m_record = RecordAsShown(record);
    m_portBox = ComPortName(record.comPort);
    m_state.ActiveInterface = record.active;
    // ComPortName gives an empty text for port 0. If the list is empty too, the box stays empty
    // and toSave() yields port 0 again.
    if (m_portBox.isEmpty())
        m_portBox = portList().value(0); // the list's first entry, as the dialog selects it
    giveAddress();
}

NetworkRecord TerminalContext::toSave() const
{
    NetworkRecord record = m_record;
    record.comPort = GetComPortNumber(m_portBox);
    record.active = m_state.ActiveInterface;
    return record;
}

void TerminalContext::setField(const RecordField &field, const QVariant &shown)
{
    // Starts from toSave(), not m_record, so that the field is applied on top of the current port
    // and interface.
    NetworkRecord record = toSave();
    field.take(record, shown);
    // The port box changes only when its port does: a list entry stays as it is.
    if (record.comPort != GetComPortNumber(m_portBox))
        m_portBox = ComPortName(record.comPort);
    m_record = record;
    giveAddress();
}

void TerminalContext::giveAddress()
{
    m_session.setAddress(m_record.host, QString::number(m_record.port));
}

QString TerminalContext::GetNetworkSSID()
{
    if (m_setup.networkGiven || !m_setup.networkName)
        return m_setup.network;
    return m_setup.networkName->GetNetworkSSID();
}

void TerminalContext::log(const QString &line)
{
    m_lines << line;
    if (m_setup.printLog) {
        std::fputs(TerminalText(line).constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void TerminalContext::logBlank()
{
    log(QString());
}

void TerminalContext::wait(int ms)
{
    DelayMs(ms, &m_state.Closing);
}

bool TerminalContext::confirm(const QString &question)
{
    if (m_setup.assumeYes)
        return true;
    if (m_releaseLock)
        m_releaseLock();
    if (!AskYesNo(question, m_state.Closing))
        return false;
    // With no retake function set, the Yes stands by itself.
    return !m_retakeLock || m_retakeLock();
}

void TerminalContext::inform(const QString &message)
{
    std::fprintf(stderr, "zorvexctl: %s\n", TerminalText(message).constData());
}

QStringList TerminalContext::portList()
{
    if (!m_portListRead) {
        // Set before the list is read, so that an empty list counts as read and is not asked for
        // again.
        m_portListRead = true;
        if (m_setup.portList)
            m_portList = m_setup.portList();
    }
    return m_portList;
}
