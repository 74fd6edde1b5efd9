#include "cli/CliOperations.h"

#include "cli/CliOptions.h"
#include "cli/TerminalHost.h"
#include "ops/ControllerSearch.h"
#include "ops/InterfaceSwitch.h"
#include "ops/ProtocolSwap.h"
#include "ops/StartupCheck.h"
#include "ops/WifiReset.h"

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

} // namespace

OperationOutcome RunCliOperation(CliOperation operation, const CliOptions &options,
                                 TerminalHost &host)
{
    switch (operation) {
    case CliOperation::Probe:
        return Probe(options, host);
    case CliOperation::TestCom:
        return TestCom(options, host);
    case CliOperation::TestWiFi:
        return TestWiFi(options, host);
    case CliOperation::TestAll:
        return TestAll(options, host);
    case CliOperation::Switch:
        return Switch(options, host);
    case CliOperation::Swap:
        return Swap(options, host);
    case CliOperation::Reset:
        return Reset(options, host);
    case CliOperation::None:
        break;
    }
    return OperationOutcome::Refused; // ports, status and doctor end before any operation
}
