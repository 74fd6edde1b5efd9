#include "tools/SimOptions.h"

#include <QCommandLineParser>

namespace {

bool readPort(const QString &text, quint16 &port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    port = quint16(value);
    return true;
}

} // namespace

bool ParseSimOptions(const QStringList &arguments, const QString &defaultPortsDir,
                     SimOptions &options, QString &error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated Zorvex controller. It answers on a pseudo-terminal linked as "
        "<ports>/COM<n> and on TCP and UDP at 127.0.0.1, and prints one line for each "
        "command it receives. It answers only on its active link."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption ports(
        QStringLiteral("ports"), QStringLiteral("Ports folder (default: %1).").arg(defaultPortsDir),
        QStringLiteral("folder"), defaultPortsDir);
    const QCommandLineOption com(
        QStringLiteral("com"),
        QStringLiteral("COM number of the serial link, 0 for none (default 9)."),
        QStringLiteral("n"), QStringLiteral("9"));
    const QCommandLineOption tcp(QStringLiteral("tcp"),
                                 QStringLiteral("TCP port, 0 for none (default 54372)."),
                                 QStringLiteral("port"), QStringLiteral("54372"));
    const QCommandLineOption udp(QStringLiteral("udp"),
                                 QStringLiteral("UDP port, 0 for none (default 54372)."),
                                 QStringLiteral("port"), QStringLiteral("54372"));
    const QCommandLineOption interfaceOption(
        QStringLiteral("interface"), QStringLiteral("Active interface at start: serial or wifi."),
        QStringLiteral("serial|wifi"), QStringLiteral("serial"));
    const QCommandLineOption protocol(QStringLiteral("protocol"),
                                      QStringLiteral("Wi-Fi protocol at start: tcp or udp."),
                                      QStringLiteral("tcp|udp"), QStringLiteral("tcp"));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
                                      QStringLiteral("Version text of the KWGv answer."),
                                      QStringLiteral("text"), QStringLiteral("1.07"));
    const QCommandLineOption silent(QStringLiteral("silent"),
                                    QStringLiteral("Fault: hear commands, never answer."));
    const QCommandLineOption answerFrom(
        QStringLiteral("answer-from"),
        QStringLiteral("Fault: answer KWGv! only from the k-th one on."), QStringLiteral("k"),
        QStringLiteral("1"));
    const QCommandLineOption stale(
        QStringLiteral("stale"),
        QStringLiteral("Fault: send these bytes in front of every answer."),
        QStringLiteral("text"));
    const QCommandLineOption split(
        QStringLiteral("split"),
        QStringLiteral(
            "Fault: send an answer's first two bytes at once, the rest with the next command."));
    const QCommandLineOption tcpSilent(
        QStringLiteral("tcp-accept-silent"),
        QStringLiteral("Fault: accept TCP connections, never answer."));
    const QCommandLineOption stream(
        QStringLiteral("stream"),
        QStringLiteral("Fault: answer with an endless stream without \"!\"."));
    const QCommandLineOption otherPort(
        QStringLiteral("udp-other-port"),
        QStringLiteral("Fault: send UDP answers from another port."));
    const QCommandLineOption echo(QStringLiteral("echo"),
                                  QStringLiteral("Fault: the serial line echoes every byte back."));
    parser.addOptions({ports, com, tcp, udp, interfaceOption, protocol, firmware, silent,
                       answerFrom, stale, split, tcpSilent, stream, otherPort, echo});
    parser.process(arguments); // exits on --help, --version and unknown options

    options.portsDir = parser.value(ports);
    bool ok = false;
    options.comNumber = parser.value(com).toInt(&ok);
    if (!ok || options.comNumber < 0) {
        error = QStringLiteral("--com wants a number, 0 or more");
        return false;
    }
    if (!readPort(parser.value(tcp), options.tcpPort) ||
        !readPort(parser.value(udp), options.udpPort)) {
        error = QStringLiteral("--tcp and --udp want a port number from 0 to 65535");
        return false;
    }
    const QString iface = parser.value(interfaceOption).toLower();
    if (iface != QLatin1String("serial") && iface != QLatin1String("wifi")) {
        error = QStringLiteral("--interface is serial or wifi");
        return false;
    }
    options.interfaceKind = iface == QLatin1String("wifi") ? ControllerSim::Interface::WiFi
                                                           : ControllerSim::Interface::Serial;
    const QString proto = parser.value(protocol).toLower();
    if (proto != QLatin1String("tcp") && proto != QLatin1String("udp")) {
        error = QStringLiteral("--protocol is tcp or udp");
        return false;
    }
    options.protocol =
        proto == QLatin1String("udp") ? ControllerSim::Protocol::Udp : ControllerSim::Protocol::Tcp;
    options.version = parser.value(firmware).toLatin1();

    options.faults.silent = parser.isSet(silent);
    options.faults.answerFromProbe = parser.value(answerFrom).toInt(&ok);
    if (!ok || options.faults.answerFromProbe < 1) {
        error = QStringLiteral("--answer-from wants a number, 1 or more");
        return false;
    }
    options.faults.staleBytes = parser.value(stale).toLatin1();
    options.faults.splitReply = parser.isSet(split);
    options.faults.tcpAcceptSilent = parser.isSet(tcpSilent);
    options.faults.streamWithoutEnd = parser.isSet(stream);
    options.faults.udpReplyFromOtherPort = parser.isSet(otherPort);
    options.faults.serialEcho = parser.isSet(echo);
    return true;
}
