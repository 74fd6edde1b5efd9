#pragma once

#include "ops/OnScreen.h"
#include "ops/OperationContext.h"
#include "ops/OperationFeedback.h"
#include "ops/OperationOutcome.h"
#include "ops/OpsLog.h"
#include "ops/SharedState.h"

// Lets one operation run at a time. The waits of an operation keep window
// events flowing, so without this a menu item or button could start a second
// operation that shares the serial port and the log with the first.
class OperationGuard
{
public:
    // At the end the log also says why a serial device could not be opened,
    // when the user can do something about it.
    explicit OperationGuard(OperationContext &context)
        : m_context(context), m_state(context.state()), m_entered(!m_state.OperationRunning)
    {
        if (m_entered) {
            m_context.link().takeLinkNotes(); // only what this operation meets
            m_state.OperationRunning = true;
            if (m_state.Feedback)
                m_state.Feedback->operationStarted();
        } else {
            qCInfo(lcOps) << "ignored: another operation is still running";
            if (m_state.Feedback)
                m_state.Feedback->commandRefused();
        }
    }
    ~OperationGuard()
    {
        if (!m_entered)
            return;
        const QStringList notes = m_context.link().takeLinkNotes();
        for (const QString &note : notes)
            m_context.log(note);
        if (!notes.isEmpty())
            OnScreen::refresh(m_context);
        m_state.OperationRunning = false;
        if (m_state.Feedback)
            m_state.Feedback->operationEnded();
    }
    OperationGuard(const OperationGuard &) = delete;
    OperationGuard &operator=(const OperationGuard &) = delete;

    // False when another operation was already running: start nothing.
    bool entered() const { return m_entered; }

private:
    OperationContext &m_context;
    SharedState &m_state;
    bool m_entered;
};

// Runs a step of an operation that is also a command of its own (zorvexctl's
// swap) under the guard, as the command that contains it does; Refused while
// another operation runs.
template <typename Step> OperationOutcome RunGuarded(OperationContext &context, Step step)
{
    const OperationGuard guard(context);
    return guard.entered() ? step(context) : OperationOutcome::Refused;
}
