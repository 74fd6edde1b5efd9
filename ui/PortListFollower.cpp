/*
 * Turns the system's change notices into refills of the dialog's port list. The dialog's Show
 * event creates the watcher and its Hide event destroys it. A notice arrives in changed(), which
 * refills at once or, during an operation, only sets m_held; the main window's lock holder then
 * calls operationEnded(), which makes up for it.
 */
#include "ui/PortListFollower.h"

#include "host/PortListChanges.h"
#include "host/SerialDevice.h"
#include "ui/AppState.h"
#include "ui/MainForm.h"
#include "ui/OperationLockHolder.h"
#include "ui/PlatformServices.h"
#include "ui/SettingsForm.h"
#include "ui/UiLog.h"

#include <QEvent>

PortListFollower::PortListFollower(TSettingsForm &form, AppState &state,
                                   const PlatformServices &services)
    : QObject(&form), m_form(form), m_state(state), m_services(services)
{
    if (!m_services.makePortListChanges || !m_services.makePortList)
        return;
    m_form.installEventFilter(this);
    if (m_state.MainForm)
        m_state.MainForm->LockHolder().setAfterOperation([this] { operationEnded(); });
}

PortListFollower::~PortListFollower()
{
    // The callback captures this object, while the lock holder belongs to the main window and may
    // outlive it.
    if (m_services.makePortListChanges && m_state.MainForm)
        m_state.MainForm->LockHolder().setAfterOperation({});
}

bool PortListFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_form) {
        // The filter sees Show before the dialog's own showEvent, so watching begins before the
        // list is read there.
        if (event->type() == QEvent::Show && !m_changes) {
            m_changes = m_services.makePortListChanges(PortsDirBeside(m_state.IniFilePath));
            if (!m_changes)
                return QObject::eventFilter(watched, event);
            m_changes->setParent(this); // found by tests; the pointer still owns it
            connect(m_changes.get(), &PortListChanges::mayHaveChanged, this,
                    &PortListFollower::changed);
        } else if (event->type() == QEvent::Hide) {
            // Hidden, nothing is shown to follow; the next showing reads the list.
            m_changes.reset();
            m_held = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PortListFollower::changed()
{
    if (m_state.OperationRunning) {
        // Several notices during one operation leave one flag, and so one refill.
        m_held = true;
        return;
    }
    refill();
}

void PortListFollower::operationEnded()
{
    if (!m_held || !m_form.isVisible())
        return;
    m_held = false;
    refill();
}

void PortListFollower::refill()
{
    if (m_form.refillPortList())
        qCInfo(lcUi) << "serial port list changed while the settings dialog is shown";
}
