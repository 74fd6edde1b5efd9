/*
 * Turns the command line into a CliOptions or an error sentence, and writes the help text.
 * CliParser declares the options, with those for the record built from the table of its fields.
 * ParseCliOptions then goes in steps: the syntax, help and version, the command word, options that
 * the command does not take, and last the values. Each step relies on the ones before it and stops
 * at the first error. Nothing here prints or exits; the caller acts on the returned CliParse.
 */
#include "cli/CliOptions.h"

#include "cli/CliCommands.h"
#include "cli/CliSetOptions.h"
#include "host/NetworkRecord.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {

// The commands as --help lists them: name and arguments, then what it does, in
// 80 columns: a description that does not fit beside them goes on a line of
// its own below.
QString CommandList()
{
    constexpr int column = 25;
    constexpr int width = 80;
    QStringList lines{QStringLiteral("Commands:")};
    for (const CliCommand &command : CliCommands()) {
        QString usage = QStringLiteral("  ") + command.name;
        if (!command.arguments.isEmpty())
            usage += QLatin1Char(' ') + command.arguments;
        // Strictly less than the column, so at least one blank parts the two. "  ports [--watch]"
        // is 17 long and its description 50: 25 + 50 = 75 fits in 80, and they share a line.
        if (usage.size() < column && column + command.description.size() <= width) {
            lines << usage.leftJustified(column) + command.description;
            continue;
        }
        // Too long for the column, a description moves left just enough to end at the width.
        // Doctor's is 66 long, so its indent is min(25, 80 - 66) = 14. The floor of 4 keeps it
        // visibly below its command, even if a description of more than 76 characters then runs
        // past the width.
        const qsizetype indent = std::min<qsizetype>(column, width - command.description.size());
        lines << usage
              << QString(std::max<qsizetype>(indent, 4), QLatin1Char(' ')) + command.description;
    }
    return lines.join(QLatin1Char('\n'));
}

// An option from its name, what --help says of it and, when it takes a value,
// the value's name.
QCommandLineOption Option(const char *name, const char *description,
                          const char *valueName = nullptr)
{
    // Without a value name the string is empty, and Qt then treats the option as a plain switch
    // that takes no value.
    return QCommandLineOption(QLatin1String(name), QString::fromUtf8(description),
                              QLatin1String(valueName));
}

// An option for each key of the record that set takes, in the table's order.
QList<std::pair<const RecordField *, QCommandLineOption>> SettingOptions()
{
    QList<std::pair<const RecordField *, QCommandLineOption>> options;
    // The help text takes its command names from the command table, so it changes along with the
    // rows.
    for (const RecordField *field : SetFields()) {
        // "test-wifi, set: Host, the controller's address"
        const QString help = CommandsTaking(OptionBit(*field)).join(QStringLiteral(", ")) +
                             QStringLiteral(": ") + SetOptionHelp(*field);
        options.append({field, QCommandLineOption(field->option, help, SetValueName(*field))});
    }
    return options;
}

// The command line's options, with the descriptions --help prints.
struct CliParser
{
    // The options are members because they are used twice: registered in the constructor, then
    // passed to isSet and value when the result is read. One that is declared but not added to the
    // parser would be refused as unknown.
    QCommandLineParser parser;
    const QCommandLineOption network =
        Option("network", "use this network's record instead of asking NetworkManager", "name");
    const QCommandLineOption json =
        Option("json", "print one JSON object instead of the log lines");
    const QCommandLineOption noSave = Option("no-save", "do not save the record after a success");
    const QCommandLineOption quiet =
        Option("quiet", "print no log lines and no notes (errors still go to standard error; "
                        "ports, status, set and doctor still print their answer)");
    const QCommandLineOption yes =
        Option("yes", "answer Yes to the question of switch, swap and reset");
    const QCommandLineOption noWait =
        Option("no-wait", "exit at once when another program is talking to the controller");
    const QCommandLineOption version = Option("version", "print the version");
    const QCommandLineOption probe =
        Option("probe", "doctor: also probe the remembered Wi-Fi address once");
    const QCommandLineOption report =
        Option("report", "doctor: also write a report for a support request to this file", "file");
    const QCommandLineOption watch =
        Option("watch", "ports: then every port that comes or goes, one line each "
                        "(\"added|removed<TAB>entry<TAB>number<TAB>device\"), until Ctrl+C");
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("print this help")};

    // The record's keys that set takes, each with its option (host/NetworkRecord.h).
    const QList<std::pair<const RecordField *, QCommandLineOption>> settings = SettingOptions();

    CliParser()
    {
        // Lets "-json" mean "--json"; by default Qt would read it as the short options j, s, o and
        // n.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // The command list goes into the description because Qt's parser knows only options and
        // positional arguments, not commands.
        parser.setApplicationDescription(
            QStringLiteral("The Zorvex port utility's operations from a terminal, on the same "
                           "settings file.\n\n") +
            CommandList());
        // The order of adding is the order in which --help prints the options.
        parser.addOptions({network, json, noSave, quiet, yes, noWait});
        for (const auto &setting : settings)
            parser.addOption(setting.second);
        parser.addOptions({probe, report, watch, version, help});
        parser.addPositionalArgument(QStringLiteral("command"),
                                     QStringLiteral("one of the commands above"),
                                     QStringLiteral("<command>"));
    }
};

// The options of one CliTakes bit.
QList<const QCommandLineOption *> OptionsOf(const CliParser &cli, CliTakes takes)
{
    // Pairs each bit with its options. The record's fields share two bits and are looked up; the
    // others have one option each. A new bit with an option needs a case here, or RefuseMisplaced
    // would not notice it.
    switch (takes) {
    case TakesHostPort:
    case TakesSetFields: {
        QList<const QCommandLineOption *> options;
        // The binding refers to the stored pair, so the pointer leads into cli.settings and holds
        // as long as cli does.
        for (const auto &[field, option] : cli.settings) {
            if (OptionBit(*field) == takes)
                options << &option;
        }
        return options;
    }
    case TakesProbe:
        return {&cli.probe};
    case TakesReport:
        return {&cli.report};
    case TakesWatch:
        return {&cli.watch};
    case TakesNothing:
    // The port number is a word and not an option; ReadCommand counts it.
    case TakesComWord:
        break;
    }
    return {};
}

// An option given to a command whose row does not take it.
bool RefuseMisplaced(const CliParser &cli, const CliCommand &command, QString &error)
{
    // Goes by the order of the rules, not of the command line: with several misplaced options, the
    // first rule that is broken gives the message. "status --watch" passes four rules whose
    // options are not set and stops at the one for --watch.
    for (const CliOptionRule &rule : CliOptionRules()) {
        if (command.takes & rule.takes)
            continue;
        for (const QCommandLineOption *option : OptionsOf(cli, rule.takes)) {
            if (cli.parser.isSet(*option)) {
                error = rule.misplaced;
                return true;
            }
        }
    }
    return false;
}

// The record's keys given as options, each read in its row's form (the parser
// has already refused those the command does not take); set needs one at least.
bool ReadSettings(const CliParser &cli, const CliCommand &command, CliOptions &options,
                  QString &error)
{
    // Walks the table, so settings end up in the table's order however they were typed. For an
    // option given twice, value returns the last one.
    for (const auto &[field, option] : cli.settings) {
        if (!cli.parser.isSet(option))
            continue;
        // ReadSetValue is handed error to fill, so a refused value needs no message here.
        const std::optional<QVariant> value = ReadSetValue(*field, cli.parser.value(option), error);
        if (!value)
            return false;
        options.settings.append({field, *value});
    }
    // Only set's row has this bit. Its address options count too, so "set --host H" is enough,
    // while test-wifi may come without any option.
    if ((command.takes & TakesSetFields) && options.settings.isEmpty()) {
        error = QStringLiteral("%1 needs at least one of %2")
                    .arg(command.name, OptionNames(SetFields(), QStringLiteral("or")));
        return false;
    }
    return true;
}

// The command and the words after it.
bool ReadCommand(const QStringList &words, CliOptions &options, QString &error)
{
    if (words.isEmpty()) {
        error = QStringLiteral("no command given (zorvexctl --help lists them)");
        return false;
    }
    // Kept even when the command turns out to be unknown; ParseCliOptions looks it up again by
    // this name.
    options.command = words.first();
    const CliCommand *command = FindCliCommand(options.command);
    if (!command) {
        error = QStringLiteral("unknown command \"%1\" (zorvexctl --help lists them)")
                    .arg(options.command);
        return false;
    }
    // The command itself counts as a word. For "test-com 5 6" the limit is 2, and words.at(2),
    // "6", is named in the error; for "status x" the limit is 1 and "x" is named.
    const int allowedWords = (command->takes & TakesComWord) ? 2 : 1;
    if (words.size() > allowedWords) {
        error = QStringLiteral("unexpected argument \"%1\"").arg(words.at(allowedWords));
        return false;
    }
    // A second word can only be here for a command that takes a port number. Without one,
    // comNumber is left as it was.
    return words.size() < 2 || ReadComInto(words.at(1), options.comNumber, error);
}

// The options every command takes, and doctor's and ports' own.
bool ReadCommonOptions(const CliParser &cli, CliOptions &options, QString &error)
{
    const QCommandLineParser &parser = cli.parser;
    // Read whatever the command is: RefuseMisplaced has already turned down --probe, --report and
    // --watch where they do not belong.
    options.probe = parser.isSet(cli.probe);
    options.reportFile = parser.value(cli.report);
    // An empty name must be refused here, because RunDoctor takes an empty reportFile to mean that
    // no report was asked for.
    if (parser.isSet(cli.report) && options.reportFile.isEmpty()) {
        error = QStringLiteral("--report needs a file name");
        return false;
    }
    options.watch = parser.isSet(cli.watch);
    options.networkGiven = parser.isSet(cli.network);
    options.network = parser.value(cli.network);
    // The same with the network: an empty name would pass for the connected one. networkGiven
    // records that the option was there.
    if (options.networkGiven && options.network.isEmpty()) {
        error = QStringLiteral("--network needs a name");
        return false;
    }
    options.json = parser.isSet(cli.json);
    options.noSave = parser.isSet(cli.noSave);
    options.quiet = parser.isSet(cli.quiet);
    options.yes = parser.isSet(cli.yes);
    options.noWait = parser.isSet(cli.noWait);
    return true;
}

// "5", "COM5" or "com5": a port number from 1 to 99, or nothing.
std::optional<int> ReadComNumber(const QString &text)
{
    // "com7" loses its first three characters and becomes "7"; "7" stays as it is.
    const QString digits =
        text.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) ? text.mid(3) : text;
    int number = 0;
    // The first character must be a digit because toInt also takes a sign or leading blanks:
    // "COM+5" and "COM 5" would otherwise pass as 5. "COM" alone leaves nothing, and "COM100" is
    // beyond 99.
    if (digits.isEmpty() || !digits.front().isDigit() || !ReadDecimal(digits, 1, 99, number))
        return std::nullopt;
    return number;
}

} // namespace

QString CliHelpText()
{
    // The program's own name, whatever path it was started by.
    QString text = CliParser().parser.helpText();
    // Qt starts the text with its usage line; all that stands before " [options]" is replaced, the
    // program's path included.
    text.replace(0, text.indexOf(QLatin1String(" [options]")), QStringLiteral("Usage: zorvexctl"));
    return text +
           QStringLiteral(
               "\n"
               "Exit status: 0 success, 1 the controller did not answer or the operation failed\n"
               "(or, with --no-wait, another program is talking to it), 2 bad usage, 3 no Wi-Fi\n"
               "network and no --network, 4 the settings file could not be read or written,\n"
               "130 interrupted (Ctrl+C, SIGTERM or SIGHUP). With --json a failure's \"error\"\n"
               "names its code; zorvexctl(1) lists them.\n");
}

bool ReadComInto(const QString &text, int &number, QString &error)
{
    // On failure number keeps its value and only error is set.
    const std::optional<int> read = ReadComNumber(text);
    if (!read) {
        error = QStringLiteral("port \"%1\" out of range: COM1 to COM99 (as N or COMN)").arg(text);
        return false;
    }
    number = *read;
    return true;
}

bool ReadDecimal(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    // Base 10 is fixed, so "010" is ten and "0x10" is refused; a number too large for an int
    // clears ok. Both bounds are allowed values, and value changes only on success.
    const int number = text.toInt(&ok, 10);
    if (!ok || number < low || number > high)
        return false;
    value = number;
    return true;
}


CliParse ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error)
{
    CliParser cli;
    QCommandLineParser &parser = cli.parser;
    // parse, unlike process, neither prints nor exits, so the caller decides what to do with
    // errors and help.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return CliParse::Error;
    }
    // Help and version come before the command is read, so they work without one; a syntax error
    // still comes first, even with --help present.
    if (parser.isSet(cli.help))
        return CliParse::Help;
    if (parser.isSet(cli.version))
        return CliParse::Version;

    if (!ReadCommand(parser.positionalArguments(), options, error))
        return CliParse::Error;
    // Never null here: ReadCommand returned true only after finding this same name.
    const CliCommand &command = *FindCliCommand(options.command);
    // Before the values are read, so that a misplaced option is reported as such and not for a bad
    // value.
    if (RefuseMisplaced(cli, command, error))
        return CliParse::Error;
    // After an error options may be partly filled; only Run means that it is complete.
    if (!ReadSettings(cli, command, options, error) || !ReadCommonOptions(cli, options, error))
        return CliParse::Error;
    return CliParse::Run;
}
