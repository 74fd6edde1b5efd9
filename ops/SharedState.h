#pragma once

#include "host/ActiveInterface.h"
#include "link/StopFlag.h"

class OperationFeedback;

// What the operations share for the whole run, whatever shows them: windows or
// a terminal.
struct SharedState
{
    TActiveInterface ActiveInterface = aiSerial;
    bool ProtocolTouched = false; // the protocol selector just lost the focus

    // An operation is running: no second one may start inside its waits.
    bool OperationRunning = false;
    // Shows that one runs, and that a command was refused meanwhile.
    OperationFeedback *Feedback = nullptr;

    // Raised when the program is ending, so that a waiting exchange ends at once.
    StopFlag Closing;
};
