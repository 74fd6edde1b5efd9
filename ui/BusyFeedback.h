#pragma once

#include "ops/OperationFeedback.h"

class UserPrompts;

// The wait cursor over all the program's windows while an operation runs, and
// the platform's beep when a command is refused meanwhile.
class BusyFeedback : public OperationFeedback
{
public:
    explicit BusyFeedback(UserPrompts *prompts) : m_prompts(prompts) {}
    void operationStarted() override;
    void operationEnded() override;
    void commandRefused() override;

private:
    UserPrompts *m_prompts;
};
