#include "cli/CliOptions.h"

#include <QCommandLineParser>

namespace {

const QStringList kCommands = {
    QStringLiteral("ports"),    QStringLiteral("status"),    QStringLiteral("probe"),
    QStringLiteral("test-com"), QStringLiteral("test-wifi"), QStringLiteral("test-all"),
    QStringLiteral("switch"),   QStringLiteral("swap"),      QStringLiteral("reset"),
    QStringLiteral("doctor"),
};

// A whole decimal number in [low, high], or nothing.
bool ReadNumber(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok || number < low || number > high)
        return false;
    value = number;
    return true;
}

} // namespace

QString CliHelpText()
{
    return QStringLiteral(
        "Usage: zorvexctl [options] <command>\n"
        "\n"
        "The Zorvex port utility's operations from a terminal, on the same settings file.\n"
        "\n"
        "Commands:\n"
        "  ports                  the serial ports as the settings dialog lists them\n"
        "  ports --watch          then every port that comes or goes, one line each, until "
        "Ctrl+C\n"
        "  status                 the current network and its remembered record\n"
        "  probe                  probe the remembered link, as the start-up check does\n"
        "  test-com [N]           Test COMx on COM N (default: the remembered port)\n"
        "  test-wifi [--host H] [--port P]   Test Wi-Fi\n"
        "  test-all               Test All\n"
        "  switch [--yes]         switch the controller between serial and Wi-Fi\n"
        "  swap [--yes]           swap the Wi-Fi protocol (Arvik-60)\n"
        "  reset [--yes]          reset the controller's Wi-Fi part\n"
        "  doctor [--probe]       check this computer for what keeps the controller from "
        "being found\n"
        "\n"
        "Options:\n"
        "  --network NAME   use this network's record instead of asking NetworkManager\n"
        "  --json           print one JSON object instead of the log lines\n"
        "  --no-save        do not save the record after a success\n"
        "  --quiet          print nothing but errors\n"
        "  --yes            answer Yes to the question of switch, swap and reset\n"
        "  --no-wait        exit at once when another program is talking to the controller\n"
        "  --host H, --port P   the controller's address and port (test-wifi)\n"
        "  --probe          doctor: also probe the remembered Wi-Fi address once\n"
        "  --watch          ports: keep watching; lines \"added|removed<TAB>entry<TAB>number"
        "<TAB>device\"\n"
        "  --version        print the version\n"
        "  --help           print this help\n"
        "\n"
        "Exit status: 0 success, 1 the controller did not answer or the operation failed\n"
        "(or, with --no-wait, another program is talking to it), 2 bad usage, 3 no Wi-Fi\n"
        "network and no --network, 4 the settings file could not be read or written,\n"
        "130 interrupted.\n");
}

bool TalksToController(const QString &command)
{
    return command != QLatin1String("ports") && command != QLatin1String("status") &&
           command != QLatin1String("doctor");
}

bool SavesOnSuccess(const QString &command)
{
    return TalksToController(command) && command != QLatin1String("probe");
}

CliParse ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption network(QStringLiteral("network"), QString(), QStringLiteral("name"));
    const QCommandLineOption json(QStringLiteral("json"), QString());
    const QCommandLineOption noSave(QStringLiteral("no-save"), QString());
    const QCommandLineOption quiet(QStringLiteral("quiet"), QString());
    const QCommandLineOption yes(QStringLiteral("yes"), QString());
    const QCommandLineOption noWait(QStringLiteral("no-wait"), QString());
    const QCommandLineOption host(QStringLiteral("host"), QString(), QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("port"));
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption help(QStringLiteral("help"), QString());
    const QCommandLineOption probe(QStringLiteral("probe"), QString());
    const QCommandLineOption watch(QStringLiteral("watch"), QString());
    parser.addOptions(
        {network, json, noSave, quiet, yes, noWait, host, port, version, help, probe, watch});

    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return CliParse::Error;
    }
    if (parser.isSet(help))
        return CliParse::Help;
    if (parser.isSet(version))
        return CliParse::Version;

    const QStringList words = parser.positionalArguments();
    if (words.isEmpty()) {
        error = QStringLiteral("no command given (zorvexctl --help lists them)");
        return CliParse::Error;
    }
    options.command = words.first();
    if (!kCommands.contains(options.command)) {
        error = QStringLiteral("unknown command \"%1\" (zorvexctl --help lists them)")
                    .arg(options.command);
        return CliParse::Error;
    }
    const int allowedWords = options.command == QLatin1String("test-com") ? 2 : 1;
    if (words.size() > allowedWords) {
        error = QStringLiteral("unexpected argument \"%1\"").arg(words.at(allowedWords));
        return CliParse::Error;
    }
    if (words.size() == 2 && !ReadNumber(words.at(1), 1, 99, options.comNumber)) {
        error = QStringLiteral("port number \"%1\" out of range: COM1 to COM99").arg(words.at(1));
        return CliParse::Error;
    }

    const bool wifiTest = options.command == QLatin1String("test-wifi");
    if ((parser.isSet(host) || parser.isSet(port)) && !wifiTest) {
        error = QStringLiteral("--host and --port go with test-wifi only");
        return CliParse::Error;
    }
    if (parser.isSet(host)) {
        options.host = parser.value(host).trimmed();
        if (options.host.isEmpty()) {
            error = QStringLiteral("--host needs an address");
            return CliParse::Error;
        }
    }
    if (parser.isSet(port) && !ReadNumber(parser.value(port), 1, 65535, options.port)) {
        error = QStringLiteral("port \"%1\" out of range: 1 to 65535").arg(parser.value(port));
        return CliParse::Error;
    }

    if (parser.isSet(probe) && options.command != QLatin1String("doctor")) {
        error = QStringLiteral("--probe goes with doctor only");
        return CliParse::Error;
    }
    options.probe = parser.isSet(probe);
    if (parser.isSet(watch) && options.command != QLatin1String("ports")) {
        error = QStringLiteral("--watch goes with ports only");
        return CliParse::Error;
    }
    options.watch = parser.isSet(watch);

    options.networkGiven = parser.isSet(network);
    options.network = parser.value(network);
    if (options.networkGiven && options.network.isEmpty()) {
        error = QStringLiteral("--network needs a name");
        return CliParse::Error;
    }
    options.json = parser.isSet(json);
    options.noSave = parser.isSet(noSave);
    options.quiet = parser.isSet(quiet);
    options.yes = parser.isSet(yes);
    options.noWait = parser.isSet(noWait);
    return CliParse::Run;
}
