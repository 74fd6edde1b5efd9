// zorvex-sim: a simulated Zorvex controller for people without one.
//
//   zorvex-sim --com 9                  serial on ports/COM9 beside the settings file,
//                                       TCP and UDP on 127.0.0.1:54372, serial active
//   zorvex-sim --interface wifi --protocol udp --silent ...
//
// Then point the utility at COM9, or at Host 127.0.0.1 and Port 54372.
#include "tools/ControllerSim.h"
#include "tools/SimOptions.h"

#include "host/SerialDevice.h"
#include "host/SettingsLocation.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTime>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

int quitPipe[2] = {-1, -1};

// Ctrl+C and kill end the program through the event loop, so the COM<N> link is
// removed on the way out.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(quitPipe[1], &byte, 1);
}

QString linkName(ControllerSim::Link link)
{
    switch (link) {
    case ControllerSim::Link::Serial:
        return QStringLiteral("serial");
    case ControllerSim::Link::Tcp:
        return QStringLiteral("tcp");
    case ControllerSim::Link::Udp:
        return QStringLiteral("udp");
    }
    return {};
}

QString stateText(const ControllerSim &sim)
{
    if (sim.activeInterface() == ControllerSim::Interface::Serial)
        return QStringLiteral("serial");
    return sim.protocol() == ControllerSim::Protocol::Tcp ? QStringLiteral("wifi, tcp")
                                                          : QStringLiteral("wifi, udp");
}

// Opens the links asked for, each printed as it opens. False, said on err, when
// one cannot be opened.
bool startLinks(ControllerSim &sim, const SimOptions &options, QTextStream &out, QTextStream &err)
{
    if (options.comNumber > 0) {
        if (!sim.startSerial(options.portsDir, options.comNumber)) {
            err << "zorvex-sim: cannot create " << options.portsDir << "/COM" << options.comNumber
                << " (it may exist already; pick another --com)" << Qt::endl;
            return false;
        }
        out << "serial: COM" << options.comNumber << " = " << sim.serialLinkPath() << " -> "
            << sim.serialDevice() << Qt::endl;
    }
    if (options.tcpPort > 0) {
        if (!sim.startTcp(options.tcpPort)) {
            err << "zorvex-sim: TCP port " << options.tcpPort << " is taken" << Qt::endl;
            return false;
        }
        out << "tcp: 127.0.0.1:" << sim.tcpPort() << Qt::endl;
    }
    if (options.udpPort > 0) {
        if (!sim.startUdp(options.udpPort)) {
            err << "zorvex-sim: UDP port " << options.udpPort << " is taken" << Qt::endl;
            return false;
        }
        out << "udp: 127.0.0.1:" << sim.udpPort() << Qt::endl;
    }
    return true;
}

// One line for each command heard, and one for each switch it makes.
void printCommands(ControllerSim &sim, QTextStream &out)
{
    QObject::connect(&sim, &ControllerSim::commandReceived, &sim,
                     [&](ControllerSim::Link link, const QString &command) {
                         const bool heard = link == sim.activeLink();
                         out << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))
                             << "  " << linkName(link) << "  " << command
                             << (heard ? "" : "  (not the active link: no answer)") << Qt::endl;
                         // Report a switch once the command has been answered.
                         const QString before = stateText(sim);
                         QTimer::singleShot(0, &sim, [&sim, &out, before] {
                             if (stateText(sim) != before)
                                 out << "active: " << stateText(sim) << Qt::endl;
                         });
                     });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvex-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QString defaultPorts = PortsDirBeside(SettingsFilePath());
    SimOptions options;
    QString error;
    if (!ParseSimOptions(QCoreApplication::arguments(), defaultPorts, options, error)) {
        err << "zorvex-sim: " << error << Qt::endl;
        return 2;
    }

    ControllerSim sim;
    sim.setActiveInterface(options.interfaceKind);
    sim.setProtocol(options.protocol);
    sim.setVersion(options.version);
    sim.setFaults(options.faults);
    if (!startLinks(sim, options, out, err))
        return 1;
    out << "active: " << stateText(sim) << "; Ctrl+C ends" << Qt::endl;
    printCommands(sim, out);

    if (::pipe(quitPipe) != 0)
        return 1;
    QSocketNotifier quitNotifier(quitPipe[0], QSocketNotifier::Read);
    QObject::connect(&quitNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);

    return app.exec();
}
