#pragma once

// What the user sees of the one-operation rule: a call when an operation starts
// and when it ends, and a beep when a command is refused because another one
// is still running. The window shows its wait cursor from the start; its busy
// buttons show it too and take it away when they come back, which may be before
// the operation ends (ui/WaitCursor owns it).
class OperationFeedback
{
public:
    virtual ~OperationFeedback() = default;
    virtual void operationStarted() = 0;
    virtual void operationEnded() = 0;
    virtual void commandRefused() = 0;
};
