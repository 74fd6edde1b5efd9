#pragma once

#include "ops/OperationFeedback.h"

#include <QString>

#include <functional>
#include <memory>

class OperationLock;
class UserPrompts;

// The wait cursor over all the program's windows while an operation runs, and
// the platform's beep when a command is refused meanwhile. While one runs it
// also holds the operation lock beside the settings file, so that zorvexctl
// waits for it.
class BusyFeedback : public OperationFeedback
{
public:
    // iniFilePath: the settings file's path as the program knows it (it is set
    // after this is made, so it is read when an operation starts).
    BusyFeedback(UserPrompts *prompts, const QString *iniFilePath);
    ~BusyFeedback() override;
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
