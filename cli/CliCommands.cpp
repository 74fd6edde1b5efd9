/*
 * Holds the table of zorvexctl's commands and answers questions about it. Small builders fill each
 * row on top of CliCommand's defaults, and the list is made once, on first use, and then only
 * read. The sentences for misplaced record options are worked out from that list through
 * CommandsTaking, so they follow the rows. The dependency runs from the rules to the commands, so
 * making the commands must not ask for the rules.
 */
#include "cli/CliCommands.h"

#include "cli/CliSetOptions.h"

namespace {

// The runner keeps its default, Operation, and the record is saved on success unless Unsaved takes
// that back. The row takes and needs nothing until With says otherwise.
CliCommand Operation(const char *name, const char *arguments, const char *description,
                     CliOperation operation)
{
    CliCommand command{QLatin1String(name), QLatin1String(arguments), QLatin1String(description)};
    command.operation = operation;
    command.savesOnSuccess = true;
    return command;
}

// For rows with a runner of their own: operation stays None and savesOnSuccess stays false.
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

// Replaces all three values at once, so a call must state each of them, even one that stays at its
// default.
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
        Plain("set", "<option>...", "change the remembered record (the options marked set:)",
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
              "check this computer for what keeps the controller from being found",
              CliRunner::Doctor, TakesProbe | TakesReport),
    };
}

// "--host and --port go with test-wifi and set only": the record's options of
// that bit (set's own, or the address test-wifi takes too).
QString SettingsGoWith(CliTakes takes)
{
    QList<const RecordField *> fields;
    for (const RecordField *field : SetFields()) {
        if (OptionBit(*field) == takes)
            fields << field;
    }
    // For TakesHostPort the commands read "test-wifi and set", although set stands first in the
    // table; one field alone gets "goes with".
    return OptionNames(fields) +
           (fields.size() == 1 ? QStringLiteral(" goes with ") : QStringLiteral(" go with ")) +
           SentenceList(CommandsTaking(takes)) + QStringLiteral(" only");
}

} // namespace

const QList<CliCommand> &CliCommands()
{
    // Callers keep pointers into this list (FindCliCommand returns one), so it must stay const and
    // live as long as the program.
    static const QList<CliCommand> commands = MakeCommands();
    return commands;
}

const CliCommand *FindCliCommand(const QString &name)
{
    // The match is exact and case-sensitive: "ports" is found, "Ports" gives null.
    for (const CliCommand &command : CliCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}

const QList<CliOptionRule> &CliOptionRules()
{
    // The last three sentences name their command outright: when another row takes one of these
    // bits, its sentence must be changed here too.
    static const QList<CliOptionRule> rules = {
        {TakesHostPort, SettingsGoWith(TakesHostPort)},
        {TakesSetFields, SettingsGoWith(TakesSetFields)},
        {TakesProbe, QStringLiteral("--probe goes with doctor only")},
        {TakesReport, QStringLiteral("--report goes with doctor only")},
        {TakesWatch, QStringLiteral("--watch goes with ports only")},
    };
    return rules;
}

QStringList CommandsTaking(CliTakes option)
{
    QStringList names;
    QString set; // last: every option of the record goes with set
    for (const CliCommand &command : CliCommands()) {
        // A bit test, since a row may take several options; TakesNothing is zero and so matches no
        // row.
        if (!(command.takes & option))
            continue;
        // Known by its runner and not by its name, so the row can be renamed without touching
        // this.
        if (command.runner == CliRunner::Set)
            set = command.name;
        else
            names << command.name;
    }
    if (!set.isEmpty())
        names << set;
    return names;
}
