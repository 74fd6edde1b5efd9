#pragma once

#include "ops/OperationFeedback.h"

#include <QString>

#include <functional>
#include <memory>

class OperationLock;
class UserPrompts;

// Holds the operation lock beside the settings file while one of the window's
// operations runs, so that zorvexctl waits for it. As the window's
// OperationFeedback it also shows the wait cursor (ui/WaitCursor) while an
// operation runs, and beeps when a command is refused meanwhile.
class OperationLockHolder : public OperationFeedback
{
public:
    // iniFilePath: the settings file's path as the program knows it (it is set
    // after this is made, so it is read when an operation starts).
    OperationLockHolder(UserPrompts *prompts, const QString *iniFilePath);
    ~OperationLockHolder() override;
    void operationStarted() override;
    void operationEnded() override;
    void commandRefused() override;

    // Run after every operation, once the wait cursor is gone and the next one
    // may start (the settings dialog's port list catches up there).
    void setAfterOperation(std::function<void()> call) { m_afterOperation = std::move(call); }

private:
    UserPrompts *m_prompts;
    const QString *m_iniFilePath;
    std::unique_ptr<OperationLock> m_lock;
    std::function<void()> m_afterOperation;
};
