#include "cli/CliOperations.h"

#include "cli/CliOptions.h"
#include "cli/TerminalHost.h"
#include "ops/ControllerSearch.h"
#include "ops/InterfaceSwitch.h"
#include "ops/ProtocolSwap.h"
#include "ops/StartupCheck.h"
#include "ops/WifiReset.h"

#include <utility>

namespace {

OperationOutcome Probe(const CliOptions &, TerminalHost &host)
{
    host.setAutoscan(true); // as with Autoscan on
    return RunStartupCheck(host);
}

OperationOutcome TestCom(const CliOptions &options, TerminalHost &host)
{
    if (options.comNumber != 0)
        host.setPortText(QStringLiteral("COM") + QString::number(options.comNumber));
    return RunTestCom(host);
}

OperationOutcome TestWiFi(const CliOptions &options, TerminalHost &host)
{
    if (!options.host.isEmpty())
        host.setHost(options.host);
    if (options.port != 0)
        host.setPort(options.port);
    return RunTestWiFi(host);
}

OperationOutcome TestAll(const CliOptions &, TerminalHost &host)
{
    return RunTestAll(host);
}

OperationOutcome Switch(const CliOptions &, TerminalHost &host)
{
    host.state().ProtocolTouched = false; // an interface switch, never the swap
    return RunSwitch(host);
}

OperationOutcome Swap(const CliOptions &, TerminalHost &host)
{
    host.setProtocolIndex(1 - host.protocolIndex()); // the protocol wanted
    return RunProtocolSwap(host);
}

OperationOutcome Reset(const CliOptions &, TerminalHost &host)
{
    return RunWifiReset(host);
}

using CliRun = OperationOutcome (*)(const CliOptions &, TerminalHost &);

// Each operation's run.
const std::pair<CliOperation, CliRun> Runs[] = {
    {CliOperation::Probe, Probe},       {CliOperation::TestCom, TestCom},
    {CliOperation::TestWiFi, TestWiFi}, {CliOperation::TestAll, TestAll},
    {CliOperation::Switch, Switch},     {CliOperation::Swap, Swap},
    {CliOperation::Reset, Reset},
};

} // namespace

OperationOutcome RunCliOperation(CliOperation operation, const CliOptions &options,
                                 TerminalHost &host)
{
    for (const auto &[which, run] : Runs) {
        if (which == operation)
            return run(options, host);
    }
    return OperationOutcome::Refused; // ports, status and doctor end before any operation
}
