/*
 * Carries out the operations' requests by forwarding them to the main window, the settings dialog,
 * the platform services and the shared state. It keeps two references and no data, so the AppState
 * and the services must outlive it. The window pointers are read from AppState at the time of a
 * call and used unchecked, so both windows must exist before an operation reports, prompts or
 * reads a view value.
 */
#include "ui/WindowContext.h"

#include "host/NetworkNameSource.h"
#include "link/DelayMs.h"
#include "ui/AppState.h"
#include "ui/MainForm.h"
#include "ui/PlatformServices.h"
#include "ui/SettingsForm.h"
#include "ui/UserPrompts.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

WindowContext::WindowContext(AppState &state, const PlatformServices &services)
    : m_state(state), m_services(services)
{
}

SharedState &WindowContext::state()
{
    // Handed out by reference, so a change an operation makes here reaches the run's shared state
    // itself.
    return m_state;
}

ControllerLink &WindowContext::link()
{
    return m_state.Link;
}

QString WindowContext::GetNetworkSSID()
{
    return m_state.SettingsForm->GetNetworkSSID();
}

// Asks the platform's source directly, not through the dialog as GetNetworkSSID does. The source
// is optional: without one the caller gets a default-constructed reading.
NetworkNameReading WindowContext::readNetworkName()
{
    return m_services.networkName ? m_services.networkName->readNetworkName()
                                  : NetworkNameReading();
}

// --- reporting: the main window's log and status line ---------------------------

void WindowContext::clearLog()
{
    m_state.MainForm->ClearLog();
}

void WindowContext::log(const QString &line)
{
    m_state.MainForm->Log(line);
}

void WindowContext::logBlank()
{
    m_state.MainForm->LogBlank();
}

void WindowContext::setStatus(const QString &text)
{
    m_state.MainForm->SetStatus(text);
}

void WindowContext::clearStatus()
{
    m_state.MainForm->ClearStatus();
}

void WindowContext::refresh()
{
    m_state.MainForm->Refresh();
}

// --- busy state and waits ----------------------------------------------------------

void WindowContext::DisableButtons()
{
    m_state.SettingsForm->DisableButtons();
}

void WindowContext::EnableButtons()
{
    m_state.SettingsForm->EnableButtons();
}

void WindowContext::wait(int ms)
{
    // Closing goes by address, not by value, so that a change to it during the wait can be seen.
    DelayMs(ms, &m_state.Closing);
}

// --- prompts -------------------------------------------------------------------------

bool WindowContext::confirm(const QString &question)
{
    return m_services.prompts->confirm(m_state.MainForm, question);
}

void WindowContext::inform(const QString &message)
{
    // At the default position, not over the main window.
    m_services.prompts->inform(nullptr, message);
}

bool WindowContext::lookAgainForNetwork(const NoNetworkAdvice &advice)
{
    // Where the plain message for a missing network shows.
    return m_services.prompts->lookAgainForNetwork(nullptr, advice);
}

// --- view values ---------------------------------------------------------------------

QString WindowContext::portText()
{
    return m_state.SettingsForm->cbComPort->currentText();
}

// Copies the box's list entries in order, not the text in its edit line. With the items
// BuildSettingsControls adds, that is five entries, "Not selected" first and "Com 4" last.
QStringList WindowContext::portList()
{
    const QComboBox *box = m_state.SettingsForm->cbComPort;
    QStringList ports;
    for (int i = 0; i < box->count(); ++i)
        ports << box->itemText(i);
    return ports;
}

// Changes the edit line only: the list stays as it is, and the text need not be in it. The box
// must be editable for this to have an effect.
void WindowContext::setPortText(const QString &text)
{
    m_state.SettingsForm->cbComPort->setEditText(text);
}

bool WindowContext::autoscan()
{
    return m_state.MainForm->MMEditAutoscan->isChecked();
}

bool WindowContext::arvik60()
{
    return m_state.MainForm->MMEditArvik60->isChecked();
}

int WindowContext::protocolIndex()
{
    return m_state.MainForm->ProtocolIndex();
}

void WindowContext::setProtocolIndex(int index)
{
    m_state.MainForm->SetProtocolIndex(index);
}

// --- the protocol selector and navigation ------------------------------------------

void WindowContext::setProtocolEnabled(bool enabled)
{
    // Qt disables a widget's children with it, so the choices inside the group follow.
    m_state.MainForm->rgProtocol->setEnabled(enabled);
}

void WindowContext::setProtocolTip(const QString &tip)
{
    m_state.MainForm->rgProtocol->setToolTip(tip);
}

void WindowContext::loadSettings()
{
    m_state.SettingsForm->loadSettings();
}

void WindowContext::showSettings()
{
    // Goes through the button's own click handler, so an operation opens the settings the way the
    // user does.
    m_state.MainForm->bSettingsClick();
}

void WindowContext::focusSettings()
{
    m_state.MainForm->bSettings->setFocus();
}

void WindowContext::endProgram()
{
    // Closes the main window instead of quitting the application directly, so the window's close
    // handling runs first.
    m_state.MainForm->close();
}
