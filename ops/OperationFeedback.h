#pragma once

// What the user sees of the one-operation rule: a call when an operation starts
// and when it ends, and a beep when a command is refused because another one
// is still running. The window sets its wait cursor at the start; the settings
// dialog's DisableButtons and EnableButtons set and clear it too, so the cursor
// may go before the operation ends.
class OperationFeedback
{
public:
    virtual ~OperationFeedback() = default;
    virtual void operationStarted() = 0;
    virtual void operationEnded() = 0;
    virtual void commandRefused() = 0;
};
