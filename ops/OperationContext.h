#pragma once

#include "link/ControllerLink.h"
#include "ops/BusyState.h"
#include "ops/Prompts.h"
#include "ops/Reporting.h"
#include "ops/SharedState.h"
#include "ops/ViewValues.h"

// Everything an operation needs from the program around it: the state it shares,
// reporting, the busy state, prompts, the few view values, and the controller
// link it hands out. The windows implement it through one adapter
// (ui/WindowContext); a terminal program or a test can implement it
// without any window.
class OperationContext : public Reporting, public BusyState, public Prompts, public ViewValues
{
public:
    virtual SharedState &state() = 0;
    // The controller link of this run (link/ControllerSession, or a test's stand-in).
    virtual ControllerLink &link() = 0;
    // The connected Wi-Fi network's name, asked afresh each time; empty when none.
    virtual QString GetNetworkSSID() = 0;
};
