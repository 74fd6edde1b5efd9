#include "cli/CliCommands.h"

const QList<CliCommand> &CliCommands()
{
    static const QList<CliCommand> commands = {
        {QStringLiteral("ports"), QStringLiteral("[--watch]"),
         QStringLiteral("the serial ports as the settings dialog lists them")},
        {QStringLiteral("status"), QString(),
         QStringLiteral("the current network and its remembered record")},
        {QStringLiteral("set"),
         QStringLiteral("[--com N] [--host H] [--port P] [--arvik60 on|off] [--autoscan on|off]"),
         QStringLiteral("change the remembered record, as the settings dialog and Edit menu do")},
        {QStringLiteral("probe"), QString(),
         QStringLiteral("probe the remembered link, as the start-up check does"),
         CliOperation::Probe},
        {QStringLiteral("test-com"), QStringLiteral("[N]"),
         QStringLiteral("Test COMx on COM N (default: the remembered port)"), CliOperation::TestCom,
         true},
        {QStringLiteral("test-wifi"), QStringLiteral("[--host H] [--port P]"),
         QStringLiteral("Test Wi-Fi"), CliOperation::TestWiFi, true},
        {QStringLiteral("test-all"), QString(), QStringLiteral("Test All"), CliOperation::TestAll,
         true},
        {QStringLiteral("switch"), QStringLiteral("[--yes]"),
         QStringLiteral("switch the controller between serial and Wi-Fi"), CliOperation::Switch,
         true},
        {QStringLiteral("swap"), QStringLiteral("[--yes]"),
         QStringLiteral("swap the Wi-Fi protocol (Arvik-60)"), CliOperation::Swap, true},
        {QStringLiteral("reset"), QStringLiteral("[--yes]"),
         QStringLiteral("reset the controller's Wi-Fi part"), CliOperation::Reset, true},
        {QStringLiteral("doctor"), QStringLiteral("[--probe] [--report FILE]"),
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
