#include "cli/CliOperations.h"

#include "cli/CliOptions.h"
#include "cli/TerminalContext.h"
#include "ops/ControllerSearch.h"
#include "ops/InterfaceSwitch.h"
#include "ops/ProtocolSwap.h"
#include "ops/StartupCheck.h"
#include "ops/WifiReset.h"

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
    if (!options.host.isEmpty())
        context.setHost(options.host);
    if (options.port != 0)
        context.setPort(options.port);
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

OperationOutcome Swap(const CliOptions &, TerminalContext &context)
{
    context.setProtocolIndex(1 - context.protocolIndex()); // the protocol wanted
    return RunProtocolSwap(context);
}

OperationOutcome Reset(const CliOptions &, TerminalContext &context)
{
    return RunWifiReset(context);
}

} // namespace

OperationOutcome RunCliOperation(CliOperation operation, const CliOptions &options,
                                 TerminalContext &context)
{
    switch (operation) {
    case CliOperation::Probe:
        return Probe(options, context);
    case CliOperation::TestCom:
        return TestCom(options, context);
    case CliOperation::TestWiFi:
        return TestWiFi(options, context);
    case CliOperation::TestAll:
        return TestAll(options, context);
    case CliOperation::Switch:
        return Switch(options, context);
    case CliOperation::Swap:
        return Swap(options, context);
    case CliOperation::Reset:
        return Reset(options, context);
    case CliOperation::None:
        break;
    }
    return OperationOutcome::Refused; // ports, status and doctor end before any operation
}
