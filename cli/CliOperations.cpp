#include "cli/CliOperations.h"

#include "cli/CliOptions.h"
#include "cli/CliSet.h"
#include "cli/TerminalContext.h"
#include "ops/ControllerSearch.h"
#include "ops/InterfaceSwitch.h"
#include "ops/OperationGuard.h"
#include "ops/ProtocolSwap.h"
#include "ops/StartupCheck.h"
#include "ops/WifiReset.h"

#include <utility>

namespace {

OperationOutcome Probe(const CliOptions &, TerminalContext &context)
{
    context.setAutoscan(true); // as with Autoscan on
    return RunStartupCheck(context);
}

OperationOutcome TestCom(const CliOptions &options, TerminalContext &context)
{
    if (options.comNumber != 0)
        context.setPortText(QStringLiteral("COM") + QString::number(options.comNumber));
    return RunTestCom(context);
}

OperationOutcome TestWiFi(const CliOptions &options, TerminalContext &context)
{
    ApplySettings(options, context); // --host and --port
    return RunTestWiFi(context);
}

OperationOutcome TestAll(const CliOptions &, TerminalContext &context)
{
    return RunTestAll(context);
}

OperationOutcome Switch(const CliOptions &, TerminalContext &context)
{
    context.state().ProtocolTouched = false; // an interface switch, never the swap
    return RunSwitch(context);
}

// The swap on its own (the window's Switch runs it inside its own guard).
OperationOutcome Swap(const CliOptions &, TerminalContext &context)
{
    context.setProtocolIndex(1 - context.protocolIndex()); // the protocol wanted
    return RunGuarded(context, RunProtocolSwap);
}

OperationOutcome Reset(const CliOptions &, TerminalContext &context)
{
    return RunWifiReset(context);
}

using CliRun = OperationOutcome (*)(const CliOptions &, TerminalContext &);

// Each operation's run.
const std::pair<CliOperation, CliRun> Runs[] = {
    {CliOperation::Probe, Probe},       {CliOperation::TestCom, TestCom},
    {CliOperation::TestWiFi, TestWiFi}, {CliOperation::TestAll, TestAll},
    {CliOperation::Switch, Switch},     {CliOperation::Swap, Swap},
    {CliOperation::Reset, Reset},
};

} // namespace

OperationOutcome RunCliOperation(CliOperation operation, const CliOptions &options,
                                 TerminalContext &context)
{
    for (const auto &[which, run] : Runs) {
        if (which == operation)
            return run(options, context);
    }
    return OperationOutcome::Refused; // ports, status and doctor end before any operation
}
