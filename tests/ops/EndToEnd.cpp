/*
 * Puts together the world an end-to-end test runs in and keeps one common record of what its
 * simulators receive. prepare() comes first, since it settles the port number and writes the
 * settings file; createWindows() then builds the windows over that. Extra serial controllers feed
 * the same record, so receivedRuns() shows the order across all of them.
 */
#include "EndToEnd.h"

#include <QTcpServer>
#include <QUdpSocket>

EndToEnd::EndToEnd(NetworkManagerMock &network)
    : name(QDBusConnection::systemBus()), m_network(network)
{
    // Connected before any link is started, so the first command is already recorded.
    record(&sim);
}

void EndToEnd::record(ControllerSim *controller)
{
    QObject::connect(controller, &ControllerSim::commandReceived, &sim,
                     [this](ControllerSim::Link link, const QString &command) {
                         m_received.append({link, command});
                     });
}

bool EndToEnd::prepare(const QByteArray &ssid, const QString &iniText, bool listenOnNetwork,
                       int comNumber)
{
    if (!m_network.setWifiNetwork(ssid))
        return false;
    if (comNumber > 0 && !sim.startSerial(windows.portsDir(), comNumber))
        return false;
    if (listenOnNetwork) {
        // TCP and UDP on one port number, as the controller has them.
        for (int attempt = 0; attempt < 20 && m_port == 0; ++attempt) {
            // The system picks a free TCP port, and UDP must be able to take the same number. Both
            // are closed again before the simulator binds, and another process may grab the port
            // in between, hence the repeated attempts.
            QTcpServer tcp;
            QUdpSocket udp;
            if (!tcp.listen(QHostAddress::LocalHost) ||
                !udp.bind(QHostAddress::LocalHost, tcp.serverPort()))
                continue;
            // Read before close(), after which serverPort() returns 0.
            const quint16 candidate = tcp.serverPort();
            tcp.close();
            udp.close();
            if (sim.startTcp(candidate) && sim.startUdp(candidate))
                m_port = candidate;
        }
        if (m_port == 0)
            return false;
    } else {
        m_port = m_closed.port();
    }
    QString text = iniText;
    text.replace(QStringLiteral("{PORT}"), QString::number(m_port));
    windows.writeIni(text.toUtf8());
    return true;
}

void EndToEnd::createWindows()
{
    windows.create(&name);
}

ControllerSim *EndToEnd::addSerialController(int comNumber)
{
    auto sim = std::make_unique<ControllerSim>();
    if (!sim->startSerial(windows.portsDir(), comNumber))
        return nullptr;
    record(sim.get());
    // The vector owns the simulator through a pointer, so the address handed out stays valid when
    // more are added.
    m_more.push_back(std::move(sim));
    return m_more.back().get();
}

QStringList EndToEnd::receivedRuns() const
{
    return ControllerSim::runsOf(m_received);
}
