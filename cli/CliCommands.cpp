#include "cli/CliCommands.h"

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

const QList<CliCommand> &CliCommands()
{
    static const QList<CliCommand> commands = {
        {QStringLiteral("ports"), QStringLiteral("[--watch]"),
         QStringLiteral("the serial ports as the settings dialog lists them")},
        {QStringLiteral("status"), QString(),
         QStringLiteral("the current network and its remembered record")},
        {QStringLiteral("probe"), QString(),
         QStringLiteral("probe the remembered link, as the start-up check does"), Probe},
        {QStringLiteral("test-com"), QStringLiteral("[N]"),
         QStringLiteral("Test COMx on COM N (default: the remembered port)"), TestCom, true},
        {QStringLiteral("test-wifi"), QStringLiteral("[--host H] [--port P]"),
         QStringLiteral("Test Wi-Fi"), TestWiFi, true},
        {QStringLiteral("test-all"), QString(), QStringLiteral("Test All"), TestAll, true},
        {QStringLiteral("switch"), QStringLiteral("[--yes]"),
         QStringLiteral("switch the controller between serial and Wi-Fi"), Switch, true},
        {QStringLiteral("swap"), QStringLiteral("[--yes]"),
         QStringLiteral("swap the Wi-Fi protocol (Arvik-60)"), Swap, true},
        {QStringLiteral("reset"), QStringLiteral("[--yes]"),
         QStringLiteral("reset the controller's Wi-Fi part"), Reset, true},
        {QStringLiteral("doctor"), QStringLiteral("[--probe]"),
         QStringLiteral("check this computer for what keeps the controller from being found")},
    };
    return commands;
}

const CliCommand *FindCliCommand(const QString &name)
{
    for (const CliCommand &command : CliCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}
