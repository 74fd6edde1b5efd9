#pragma once

#include "host/NetworkNameReading.h"
#include "link/ControllerLink.h"
#include "ops/Prompts.h"
#include "ops/Reporting.h"
#include "ops/SharedState.h"
#include "ops/ViewValues.h"

class ScreenControls;

// Everything an operation needs from the program around it: the state it shares,
// the log, prompts, the few view values, its pauses and the controller link; and,
// where there is one, the screen. The windows implement it in ui/WindowContext,
// zorvexctl in cli/TerminalContext, the tests without any window in
// tests/ops/RecordingContext.
class OperationContext : public Reporting, public Prompts, public ViewValues
{
public:
    virtual SharedState &state() = 0;
    // The controller link of this run (link/ControllerSession, or a test's stand-in).
    virtual ControllerLink &link() = 0;
    // The connected Wi-Fi network's name, asked afresh each time; empty when none.
    virtual QString GetNetworkSSID() = 0;
    // The same, or why there is none.
    virtual NetworkNameReading readNetworkName() = 0;
    // A pause inside an operation. Events keep flowing (a window stays
    // responsive), and it ends early when the program ends.
    virtual void wait(int ms) = 0;
    // What only a window shows (ops/OnScreen.h calls it); null where the log
    // lines and the outcome are all the user sees, as on a terminal.
    virtual ScreenControls *screen() = 0;
};
