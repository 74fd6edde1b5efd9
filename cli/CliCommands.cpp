#include "cli/CliCommands.h"

#include "cli/CliPlatformText.h"

namespace {

CliCommand Operation(const char *name, const char *arguments, const char *description,
                     CliOperation operation)
{
    CliCommand command{QLatin1String(name), QLatin1String(arguments), QLatin1String(description)};
    command.operation = operation;
    command.savesOnSuccess = true;
    return command;
}

CliCommand Plain(const char *name, const char *arguments, const char *description, CliRunner runner,
                 unsigned takes = TakesNothing)
{
    CliCommand command{QLatin1String(name), QLatin1String(arguments), QLatin1String(description)};
    command.runner = runner;
    command.takes = takes;
    return command;
}

CliCommand Unsaved(CliCommand command)
{
    command.savesOnSuccess = false;
    return command;
}

CliCommand With(CliCommand command, unsigned takes, unsigned needs, bool commands)
{
    command.takes = takes;
    command.needs = needs;
    command.commandsController = commands;
    return command;
}

QList<CliCommand> MakeCommands()
{
    return {
        Plain("ports", "[--watch]", "the serial ports as the settings dialog lists them",
              CliRunner::Ports, TakesWatch),
        Plain("status", "", "the current network and its remembered record", CliRunner::Status),
        Plain("set", "[--com N] [--host H] [--port P] [--arvik60 on|off] [--autoscan on|off]",
              "change the remembered record, as the settings dialog and Edit menu do",
              CliRunner::Set, TakesHostPort | TakesSetFields),
        Unsaved(Operation("probe", "", "probe the remembered link, as the start-up check does",
                          CliOperation::Probe)),
        With(Operation("test-com", "[N]", "Test COMx on COM N (default: the remembered port)",
                       CliOperation::TestCom),
             TakesComWord, NeedsPort, false),
        With(Operation("test-wifi", "[--host H] [--port P]", "Test Wi-Fi", CliOperation::TestWiFi),
             TakesHostPort, NeedsNothing, false),
        Operation("test-all", "", "Test All", CliOperation::TestAll),
        With(Operation("switch", "[--yes]", "switch the controller between serial and Wi-Fi",
                       CliOperation::Switch),
             TakesNothing, NeedsNothing, true),
        With(Operation("swap", "[--yes]", "swap the Wi-Fi protocol (Arvik-60)", CliOperation::Swap),
             TakesNothing, NeedsArvikProtocol, true),
        With(
            Operation("reset", "[--yes]", "reset the controller's Wi-Fi part", CliOperation::Reset),
            TakesNothing, NeedsNothing, true),
        Plain("doctor", "[--probe] [--report FILE]",
              PlatformText("check this computer for what keeps the controller from being "
                           "found (the ports and their drivers, the WLAN service, location "
                           "access, the route)",
                           "check this computer for what keeps the controller from being "
                           "found (the ports' rights, ModemManager, NetworkManager, the route)"),
              CliRunner::Doctor, TakesProbe | TakesReport),
    };
}

} // namespace

const QList<CliCommand> &CliCommands()
{
    static const QList<CliCommand> commands = MakeCommands();
    return commands;
}

const CliCommand *FindCliCommand(const QString &name)
{
    for (const CliCommand &command : CliCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}

const QList<CliOptionRule> &CliOptionRules()
{
    static const QList<CliOptionRule> rules = {
        {TakesHostPort, QStringLiteral("--host and --port go with test-wifi and set only")},
        {TakesSetFields, QStringLiteral("--com, --arvik60 and --autoscan go with set only")},
        {TakesProbe, QStringLiteral("--probe goes with doctor only")},
        {TakesReport, QStringLiteral("--report goes with doctor only")},
        {TakesWatch, QStringLiteral("--watch goes with ports only")},
    };
    return rules;
}

bool CliCommandTakes(const QString &name, CliTakes option)
{
    const CliCommand *command = FindCliCommand(name);
    return command && (command->takes & option) != 0;
}
