// zorvexctl's command line (cli/CliOptions).
//
// Input: the arguments after the program name, apart by zero bytes, each
// read as UTF-8.
// Properties:
// - an error always says what is wrong;
// - what runs is a known command with values in range, each option only for
//   the commands whose row in the command table takes it: a port number
//   (1 to 99), --probe, --report, --watch; a given network never empty;
// - each key of the record given (the options the record's table names) only
//   where the command's row takes it, once, as its control could hold it: a
//   serial port "COM1" to "COM99", a host not blank at its ends and without
//   control characters, a network port 1 to 65535, on or off, a number;
// - the options written back as a command line read the same again.
#include "FuzzCheck.h"

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "host/RecordField.h"

#include <QStringList>

#include <algorithm>

#include <cstdint>

namespace {

// Whether the command of that name takes the option.
bool CliCommandTakes(const QString &name, CliTakes option)
{
    const CliCommand *command = FindCliCommand(name);
    return command && (command->takes & option) != 0;
}

// The option's text for a value read from it.
QString OptionText(const CliSetting &setting)
{
    if (setting.field->form == SetForm::Switch)
        return setting.shown.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    return setting.shown.toString();
}

QStringList CommandLine(const CliOptions &o)
{
    QStringList args{QStringLiteral("zorvexctl")};
    if (o.networkGiven)
        args << QStringLiteral("--network=") + o.network;
    const std::pair<bool, const char *> flags[] = {
        {o.json, "--json"},      {o.noSave, "--no-save"}, {o.quiet, "--quiet"}, {o.yes, "--yes"},
        {o.noWait, "--no-wait"}, {o.probe, "--probe"},    {o.watch, "--watch"}};
    for (const auto &[set, flag] : flags) {
        if (set)
            args << QLatin1String(flag);
    }
    if (!o.reportFile.isEmpty())
        args << QStringLiteral("--report=") + o.reportFile;
    for (const CliSetting &setting : o.settings)
        args << QStringLiteral("--") + setting.field->option + QLatin1Char('=') +
                    OptionText(setting);
    args << o.command;
    if (o.comNumber)
        args << QString::number(o.comNumber);
    return args;
}

bool Same(const CliOptions &a, const CliOptions &b)
{
    return a.command == b.command && a.comNumber == b.comNumber && a.settings == b.settings &&
           a.network == b.network && a.networkGiven == b.networkGiven && a.json == b.json &&
           a.noSave == b.noSave && a.quiet == b.quiet && a.yes == b.yes && a.noWait == b.noWait &&
           a.probe == b.probe && a.watch == b.watch && a.reportFile == b.reportFile;
}

bool HasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Whether the value is one the key's control could hold, by its form.
bool Holdable(const CliSetting &setting)
{
    const QVariant &value = setting.shown;
    switch (setting.field->form) {
    case SetForm::Switch:
        return value.typeId() == QMetaType::Bool;
    case SetForm::SerialPort: {
        const QString text = value.toString();
        bool ok = false;
        const int number = text.mid(3).toInt(&ok);
        return text.startsWith(QLatin1String("COM")) && ok && number >= 1 && number <= 99 &&
               text == QStringLiteral("COM") + QString::number(number);
    }
    case SetForm::Host: {
        const QString text = value.toString();
        return !text.isEmpty() && text.trimmed() == text && !HasControlCharacter(text);
    }
    case SetForm::NetworkPort: {
        bool ok = false;
        const int port = value.toString().toInt(&ok);
        return ok && port >= 1 && port <= 65535 && value.toString() == QString::number(port);
    }
    case SetForm::Number:
        return value.typeId() == QMetaType::Int;
    }
    return false;
}

// Each key of the record at most once, where the command takes its option,
// in a value its control could hold.
bool SettingsTaken(const CliOptions &options)
{
    QList<const RecordField *> seen;
    for (const CliSetting &setting : options.settings) {
        const RecordField *field = setting.field;
        const bool address = field->form == SetForm::Host || field->form == SetForm::NetworkPort;
        const CliTakes bit = address ? TakesHostPort : TakesSetFields;
        if (field->option.isEmpty() || seen.contains(field) ||
            !CliCommandTakes(options.command, bit) || !Holdable(setting))
            return false;
        seen << field;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList arguments{QStringLiteral("zorvexctl")};
    if (!input.isEmpty()) {
        for (const QByteArray &argument : input.split('\0'))
            arguments << QString::fromUtf8(argument);
    }
    const QString shown = Shown(arguments.join(QStringLiteral("\\0")));

    CliOptions options;
    QString error;
    const CliParse parse = ParseCliOptions(arguments, options, error);
    if (parse == CliParse::Error)
        FUZZ_CHECK(!error.isEmpty(), "an error says what is wrong", shown);
    if (parse != CliParse::Run)
        return 0;

    FUZZ_CHECK(FindCliCommand(options.command), "a known command runs", shown);
    const auto takes = [&options](CliTakes option) {
        return CliCommandTakes(options.command, option);
    };
    FUZZ_CHECK(!options.probe || takes(TakesProbe), "--probe only where the row takes it", shown);
    FUZZ_CHECK(options.reportFile.isEmpty() || takes(TakesReport),
               "--report only where the row takes it", shown);
    FUZZ_CHECK(!options.watch || takes(TakesWatch), "--watch only where the row takes it", shown);
    FUZZ_CHECK(options.comNumber == 0 ||
                   (takes(TakesComWord) && options.comNumber >= 1 && options.comNumber <= 99),
               "a port number only where the row takes one, 1 to 99", shown);
    FUZZ_CHECK(SettingsTaken(options),
               "each key of the record once, where the row takes it, as its control holds it",
               shown);
    FUZZ_CHECK(!CliCommandTakes(options.command, TakesSetFields) || !options.settings.isEmpty(),
               "set changes something", shown);
    FUZZ_CHECK(!options.networkGiven || !options.network.isEmpty(), "a given network has a name",
               shown);

    CliOptions again;
    QString againError;
    const QStringList written = CommandLine(options);
    FUZZ_CHECK(ParseCliOptions(written, again, againError) == CliParse::Run && Same(options, again),
               "the options written back read the same",
               shown + QStringLiteral("\nwritten back: ") +
                   Shown(written.join(QStringLiteral("\\0"))) + QStringLiteral("\n") + againError);
    return 0;
}
