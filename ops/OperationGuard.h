#pragma once

#include "ops/OperationFeedback.h"
#include "ops/OpsLog.h"
#include "ops/SharedState.h"

// Lets one operation run at a time. The waits of an operation keep window
// events flowing, so without this a menu item or button could start a second
// operation that shares the serial port and the log with the first.
class OperationGuard
{
public:
    explicit OperationGuard(SharedState &state) : m_state(state), m_entered(!state.OperationRunning)
    {
        if (m_entered) {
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
        m_state.OperationRunning = false;
        if (m_state.Feedback)
            m_state.Feedback->operationEnded();
    }
    OperationGuard(const OperationGuard &) = delete;
    OperationGuard &operator=(const OperationGuard &) = delete;

    // False when another operation was already running: start nothing.
    bool entered() const { return m_entered; }

private:
    SharedState &m_state;
    bool m_entered;
};
