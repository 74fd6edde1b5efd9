#pragma once

#include "ClosedPort.h"
#include "WindowsFixture.h"

#include "host/NetworkNameLinux.h"
#include "tools/ControllerSim.h"
#include "tools/NetworkManagerMock.h"

#include <QStringList>

#include <functional>
#include <memory>

// One controller simulator reachable over a pseudo-terminal (ports/COM97), TCP and
// UDP on 127.0.0.1 (the same port number for both), NetworkManager on a private
// bus naming the Wi-Fi network, a settings file, and the program's windows made
// over all that.
class EndToEnd
{
public:
    static constexpr int SimCom = 97; // beyond the fixed table: never a real device

    explicit EndToEnd(NetworkManagerMock &network);

    // Starts the simulator and writes the settings file. In iniText, "{PORT}"
    // stands for the simulator's network port.
    // listenOnNetwork false: the Port in the file names a port nothing listens on.
    // comNumber 0: no serial link.
    bool prepare(const QByteArray &ssid, const QString &iniText, bool listenOnNetwork = true,
                 int comNumber = SimCom);
    // Makes the windows, as the program does at start-up.
    void createWindows();

    // A second controller on another COM number (serial only).
    ControllerSim *addSerialController(int comNumber);

    // What every simulator received, in order, as "Link command xN" runs.
    QStringList receivedRuns() const;

    quint16 port() const { return m_port; }

    // In this order, so the windows (which save as they go) go first.
    NetworkManagerName name;
    ControllerSim sim;
    WindowsFixture windows;

    void clearReceived() { m_received.clear(); }

private:
    void record(ControllerSim *controller);

    NetworkManagerMock &m_network;
    QList<ControllerSim::Received> m_received;
    ClosedPort m_closed; // the port when nothing is to listen
    quint16 m_port = 0;
    std::vector<std::unique_ptr<ControllerSim>> m_more;
};
