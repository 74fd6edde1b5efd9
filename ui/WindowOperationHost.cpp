/*
 * Links running operations to the program's windows: log and status calls go to the main window,
 * busy state and port values to the settings dialog, and questions to the prompts service. Values
 * are read from the live controls when asked for, so an operation sees what the user has set at
 * that moment. Both windows must be set in AppState, and the prompts service present, before the
 * calls that use them.
 */
#include "ui/WindowOperationHost.h"

#include "link/DelayMs.h"
#include "ui/AppState.h"
#include "ui/HostServices.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"
#include "ui/UserPrompts.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

WindowOperationHost::WindowOperationHost(AppState &state, const HostServices &services)
    : m_state(state), m_services(services)
{
}

SharedState &WindowOperationHost::state()
{
    return m_state;
}

ControllerLink &WindowOperationHost::link()
{
    // The run's one link, by reference: operations started one after another work on the same
    // session.
    return m_state.Link;
}

QString WindowOperationHost::GetNetworkSSID()
{
    return m_state.SettingsForm->GetNetworkSSID();
}

// --- reporting: the main window's log and status line ---------------------------

void WindowOperationHost::clearLog()
{
    m_state.MainForm->ClearLog();
}

void WindowOperationHost::log(const QString &line)
{
    m_state.MainForm->Log(line);
}

void WindowOperationHost::logBlank()
{
    m_state.MainForm->LogBlank();
}

void WindowOperationHost::setStatus(const QString &text)
{
    m_state.MainForm->SetStatus(text);
}

void WindowOperationHost::clearStatus()
{
    m_state.MainForm->ClearStatus();
}

void WindowOperationHost::refresh()
{
    m_state.MainForm->Refresh();
}

// --- busy state and waits ----------------------------------------------------------

void WindowOperationHost::DisableButtons()
{
    // The settings dialog keeps the busy state, so this works through it even when the main window
    // started the operation.
    m_state.SettingsForm->DisableButtons();
}

void WindowOperationHost::EnableButtons()
{
    m_state.SettingsForm->EnableButtons();
}

void WindowOperationHost::wait(int ms)
{
    // DelayMs gets a pointer to the live Closing flag, since a copied value could not show a close
    // that begins during the wait.
    DelayMs(ms, &m_state.Closing);
}

// --- prompts -------------------------------------------------------------------------

bool WindowOperationHost::confirm(const QString &question)
{
    // The main window is the parent here, so the question belongs to it; inform passes no parent.
    return m_services.prompts->confirm(m_state.MainForm, question);
}

void WindowOperationHost::inform(const QString &message)
{
    // At the default position, not over the main window.
    m_services.prompts->inform(nullptr, message);
}

// --- view values ---------------------------------------------------------------------

QString WindowOperationHost::portText()
{
    return m_state.SettingsForm->cbComPort->currentText();
}

// Returns a snapshot: a later refill of the box does not alter the returned list. Text typed into
// the box but not listed is left out; portText gives that.
QStringList WindowOperationHost::portList()
{
    const QComboBox *box = m_state.SettingsForm->cbComPort;
    QStringList ports;
    for (int i = 0; i < box->count(); ++i)
        ports << box->itemText(i);
    return ports;
}

void WindowOperationHost::setPortText(const QString &text)
{
    // Sets the text without selecting an entry, so the box's current index can still point at a
    // different port.
    m_state.SettingsForm->cbComPort->setEditText(text);
}

bool WindowOperationHost::autoscan()
{
    // Reads the check mark itself; no copy is kept here that could fall out of step.
    return m_state.MainForm->MMEditAutoscan->isChecked();
}

bool WindowOperationHost::arvik60()
{
    return m_state.MainForm->MMEditArvik60->isChecked();
}

int WindowOperationHost::protocolIndex()
{
    return m_state.MainForm->ProtocolIndex();
}

void WindowOperationHost::setProtocolIndex(int index)
{
    m_state.MainForm->SetProtocolIndex(index);
}

void WindowOperationHost::setProtocolEnabled(bool enabled)
{
    m_state.MainForm->rgProtocol->setEnabled(enabled);
}

void WindowOperationHost::setProtocolTip(const QString &tip)
{
    m_state.MainForm->rgProtocol->setToolTip(tip);
}

void WindowOperationHost::showSettings()
{
    m_state.MainForm->bSettingsClick();
}

void WindowOperationHost::focusSettings()
{
    m_state.MainForm->bSettings->setFocus();
}

void WindowOperationHost::endProgram()
{
    // A request to the main window, made as a close so that its close event is handled.
    m_state.MainForm->close();
}
