/*
 * Turns the command line into a SimOptions. One table describes the options with their defaults,
 * addOptions() registers it with Qt's parser, and the read functions then fetch each value by
 * name, check it and store it. ParseSimOptions() runs these steps in order and stops at the first
 * bad value, leaving its message in error. Values are stored as they are read, so after a failure
 * options is partly filled and must not be used.
 */
#include "tools/SimOptions.h"

#include <QCommandLineParser>

namespace {

// One option of the command line: its name, what --help says, and for an
// option with a value, the value's name and its default.
struct OptionText
{
    const char *name;
    const char *description;
    // Null makes the option a plain switch, which is asked about with isSet() and takes no value.
    const char *valueName;
    // Null means no default: value() then gives an empty string when the option is absent.
    const char *defaultValue;
};

// These defaults win over the initial values in SimOptions, because the readers store a value
// whether or not the option was given. A default is also spelled out in some help texts, so change
// both together.
const OptionText Options[] = {
    {"com", "COM number of the serial link, 0 for none (default 9).", "n", "9"},
    {"tcp", "TCP port, 0 for none (default 54372).", "port", "54372"},
    {"udp", "UDP port, 0 for none (default 54372).", "port", "54372"},
    {"interface", "Active interface at start: serial or wifi.", "serial|wifi", "serial"},
    {"protocol", "Wi-Fi protocol at start: tcp or udp.", "tcp|udp", "tcp"},
    {"firmware", "Version text of the KWGv answer.", "text", "1.07"},
    {"silent", "Fault: hear commands, never answer.", nullptr, nullptr},
    {"answer-from", "Fault: answer KWGv! only from the k-th one on.", "k", "1"},
    {"stale", "Fault: send these bytes in front of every answer.", "text", nullptr},
    {"split", "Fault: send an answer's first two bytes at once, the rest with the next command.",
     nullptr, nullptr},
    {"tcp-accept-silent", "Fault: accept TCP connections, never answer.", nullptr, nullptr},
    {"stream", "Fault: answer with an endless stream without \"!\".", nullptr, nullptr},
    {"udp-other-port", "Fault: send UDP answers from another port.", nullptr, nullptr},
    {"echo", "Fault: the serial line echoes every byte back.", nullptr, nullptr},
};

void addOptions(QCommandLineParser &parser, const QString &defaultPortsDir)
{
    parser.setApplicationDescription(QStringLiteral(
        "A simulated Zorvex controller. It answers on a pseudo-terminal linked as "
        "<ports>/COM<n> and on TCP and UDP at 127.0.0.1, and prints one line for each "
        "command it receives. It answers only on its active link."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Kept out of the table because its default is known only at run time.
    parser.addOption(QCommandLineOption(
        QStringLiteral("ports"), QStringLiteral("Ports folder (default: %1).").arg(defaultPortsDir),
        QStringLiteral("folder"), defaultPortsDir));
    for (const OptionText &option : Options)
        parser.addOption(QCommandLineOption(
            QLatin1String(option.name), QString::fromUtf8(option.description),
            QLatin1String(option.valueName), QLatin1String(option.defaultValue)));
}

// The name must be one that addOptions() registered; the parser answers an unknown one with a
// warning and an empty string.
QString value(const QCommandLineParser &parser, const char *name)
{
    return parser.value(QLatin1String(name));
}

// Leaves port untouched when the text is not a number from 0 to 65535.
bool readPort(const QString &text, quint16 &port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // The range is checked before the cast to 16 bits: 65536 would otherwise wrap to 0, which
    // means no link at all.
    if (!ok || value > 65535)
        return false;
    port = quint16(value);
    return true;
}

// Where the controller listens, and which of its links is active at start.
bool readLinks(const QCommandLineParser &parser, SimOptions &options, QString &error)
{
    options.portsDir = value(parser, "ports");
    bool ok = false;
    options.comNumber = value(parser, "com").toInt(&ok);
    if (!ok || options.comNumber < 0) {
        error = QStringLiteral("--com wants a number, 0 or more");
        return false;
    }
    if (!readPort(value(parser, "tcp"), options.tcpPort) ||
        !readPort(value(parser, "udp"), options.udpPort)) {
        error = QStringLiteral("--tcp and --udp want a port number from 0 to 65535");
        return false;
    }
    // Lower-cased first, so "WiFi" and "wifi" are the same choice.
    const QString iface = value(parser, "interface").toLower();
    if (iface != QLatin1String("serial") && iface != QLatin1String("wifi")) {
        error = QStringLiteral("--interface is serial or wifi");
        return false;
    }
    // Only the two accepted words get this far, so anything but wifi is serial.
    options.interfaceKind = iface == QLatin1String("wifi") ? ControllerSim::Interface::WiFi
                                                           : ControllerSim::Interface::Serial;
    const QString proto = value(parser, "protocol").toLower();
    if (proto != QLatin1String("tcp") && proto != QLatin1String("udp")) {
        error = QStringLiteral("--protocol is tcp or udp");
        return false;
    }
    options.protocol =
        proto == QLatin1String("udp") ? ControllerSim::Protocol::Udp : ControllerSim::Protocol::Tcp;
    return true;
}

bool readFaults(const QCommandLineParser &parser, ControllerSim::Faults &faults, QString &error)
{
    const auto isSet = [&parser](const char *name) { return parser.isSet(QLatin1String(name)); };
    faults.silent = isSet("silent");
    bool ok = false;
    // Counted from 1: the default 1 answers from the first probe on, while 3 would leave the first
    // two unanswered.
    faults.answerFromProbe = value(parser, "answer-from").toInt(&ok);
    if (!ok || faults.answerFromProbe < 1) {
        error = QStringLiteral("--answer-from wants a number, 1 or more");
        return false;
    }
    // Empty unless --stale is given, so no bytes are put in front by default.
    faults.staleBytes = value(parser, "stale").toLatin1();
    faults.splitReply = isSet("split");
    faults.tcpAcceptSilent = isSet("tcp-accept-silent");
    faults.streamWithoutEnd = isSet("stream");
    faults.udpReplyFromOtherPort = isSet("udp-other-port");
    faults.serialEcho = isSet("echo");
    return true;
}

} // namespace

bool ParseSimOptions(const QStringList &arguments, const QString &defaultPortsDir,
                     SimOptions &options, QString &error)
{
    QCommandLineParser parser;
    addOptions(parser, defaultPortsDir);
    parser.process(arguments); // exits on --help, --version and unknown options
    // Links are read before faults, so when both are wrong the message is about the links.
    if (!readLinks(parser, options, error))
        return false;
    options.version = value(parser, "firmware").toLatin1();
    return readFaults(parser, options.faults, error);
}
