#pragma once

// What the user sees of the one-operation rule: a wait cursor for as long as
// any operation runs, and a beep when a command is refused because another one
// is still running.
class OperationFeedback
{
public:
    virtual ~OperationFeedback() = default;
    virtual void operationStarted() = 0;
    virtual void operationEnded() = 0;
    virtual void commandRefused() = 0;
};
