// zorvexctl's command line (cli/CliOptions).
//
// Input: the arguments after the program name, apart by zero bytes, each
// read as UTF-8.
// Properties:
// - an error always says what is wrong;
// - what runs is a known command with values in range, each option only for
//   the commands whose row in the command table takes it: a port number
//   (1 to 99), host and port (port 1 to 65535, host not blank), Arvik-60 and
//   Autoscan, --probe, --report, --watch; a given network never empty;
// - the options written back as a command line read the same again.
#include "FuzzCheck.h"

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"

#include <QStringList>

#include <cstdint>

namespace {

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
    if (!o.host.isEmpty())
        args << QStringLiteral("--host=") + o.host;
    if (!o.reportFile.isEmpty())
        args << QStringLiteral("--report=") + o.reportFile;
    if (o.port)
        args << QStringLiteral("--port=") + QString::number(o.port);
    const std::pair<std::optional<bool>, const char *> switches[] = {{o.arvik60, "--arvik60="},
                                                                     {o.autoscan, "--autoscan="}};
    for (const auto &[value, option] : switches) {
        if (value)
            args << QLatin1String(option) + (*value ? QStringLiteral("on") : QStringLiteral("off"));
    }
    const bool setting = CliCommandTakes(o.command, TakesSetFields);
    if (o.comNumber && setting)
        args << QStringLiteral("--com=COM") + QString::number(o.comNumber);
    args << o.command;
    if (o.comNumber && !setting)
        args << QString::number(o.comNumber);
    return args;
}

bool Same(const CliOptions &a, const CliOptions &b)
{
    return a.command == b.command && a.comNumber == b.comNumber && a.host == b.host &&
           a.port == b.port && a.network == b.network && a.networkGiven == b.networkGiven &&
           a.json == b.json && a.noSave == b.noSave && a.quiet == b.quiet && a.yes == b.yes &&
           a.noWait == b.noWait && a.probe == b.probe && a.watch == b.watch &&
           a.arvik60 == b.arvik60 && a.autoscan == b.autoscan && a.reportFile == b.reportFile;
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
    FUZZ_CHECK(options.comNumber == 0 || ((takes(TakesComWord) || takes(TakesSetFields)) &&
                                          options.comNumber >= 1 && options.comNumber <= 99),
               "a port number only where the row takes one, 1 to 99", shown);
    FUZZ_CHECK((options.host.isEmpty() && options.port == 0) || takes(TakesHostPort),
               "host and port only where the row takes them", shown);
    FUZZ_CHECK((!options.arvik60 && !options.autoscan) || takes(TakesSetFields),
               "Arvik-60 and Autoscan only where the row takes them", shown);
    FUZZ_CHECK(options.port >= 0 && options.port <= 65535, "a network port in range", shown);
    FUZZ_CHECK(options.host.trimmed() == options.host, "the host without blanks at its ends",
               shown);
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
