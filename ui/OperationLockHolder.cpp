#include "ui/OperationLockHolder.h"

#include "host/OperationLock.h"
#include "ui/UiLog.h"
#include "ui/UserPrompts.h"
#include "ui/WaitCursor.h"

OperationLockHolder::OperationLockHolder(UserPrompts *prompts, const QString *iniFilePath)
    : m_prompts(prompts), m_iniFilePath(iniFilePath)
{
}

OperationLockHolder::~OperationLockHolder() = default;

void OperationLockHolder::operationStarted()
{
    WaitCursor::show();
    // The window never waits for the lock: a zorvexctl that holds it is a
    // script's business, and the window must answer at once. It only takes the
    // lock when free, so that zorvexctl waits for the window.
    if (!m_iniFilePath || m_iniFilePath->isEmpty())
        return;
    if (!m_lock || !m_lock->isHeld())
        m_lock = std::make_unique<OperationLock>(*m_iniFilePath);
    const OperationLock::Outcome outcome = m_lock->tryTake();
    if (outcome == OperationLock::Outcome::Busy)
        qCInfo(lcUi) << "another program is talking to the controller as well";
    else if (outcome == OperationLock::Outcome::Unavailable)
        qCInfo(lcUi) << "no operation lock:" << m_lock->errorString();
}

void OperationLockHolder::operationEnded()
{
    WaitCursor::hide();
    if (m_lock)
        m_lock->release();
    if (m_afterOperation)
        m_afterOperation();
}

void OperationLockHolder::commandRefused()
{
    if (m_prompts)
        m_prompts->beep();
}
