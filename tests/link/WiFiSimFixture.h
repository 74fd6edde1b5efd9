#pragma once

#include "SimFixture.h"

#include "link/StopFlag.h"

#include <QTest>

#include <memory>

// What the TCP and UDP exchange tests start from: a fresh simulated controller
// on Wi-Fi speaking one protocol, a fresh stop flag, and exchanges of the kind
// under test (TcpExchange or UdpExchange) aimed at it.
template <typename NetworkExchangeType> class WiFiSimFixture
{
public:
    bool start(ControllerSim::Protocol protocol)
    {
        m_protocol = protocol;
        m_stop = std::make_unique<StopFlag>();
        m_sim = std::make_unique<SimFixture>();
        if (!m_sim->start())
            return false;
        sim().setActiveInterface(ControllerSim::Interface::WiFi);
        sim().setProtocol(protocol);
        return true;
    }
    void reset()
    {
        m_sim.reset();
        m_stop.reset();
    }

    ControllerSim &sim() const { return m_sim->sim; }
    const StopFlag *stop() const { return m_stop.get(); }
    NetworkExchangeType exchange() const
    {
        const quint16 port = tcp() ? sim().tcpPort() : sim().udpPort();
        return NetworkExchangeType(QStringLiteral("127.0.0.1"), QString::number(port), stop());
    }

    // The columns of a framing table: the simulator's fault, the command, how
    // many sends it may take, how many it took, and the reply.
    static void addFramingColumns()
    {
        QTest::addColumn<ControllerSim::Faults>("faults");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("writes");
        QTest::addColumn<QString>("reply");
    }
    // Sends the current row's command and checks the reply and the sends, as
    // the exchange counted them and as the simulator heard them.
    void checkFramingRow()
    {
        QFETCH(ControllerSim::Faults, faults);
        QFETCH(QString, command);
        QFETCH(int, count);
        QFETCH(int, writes);
        QFETCH(QString, reply);
        sim().setFaults(faults);
        NetworkExchangeType exchange = this->exchange();
        QCOMPARE(exchange.send(command, count), reply);
        QCOMPARE(exchange.writeCount(), writes);
        const auto link = tcp() ? ControllerSim::Link::Tcp : ControllerSim::Link::Udp;
        QTRY_COMPARE(sim().count(link, command), writes);
    }

private:
    bool tcp() const { return m_protocol == ControllerSim::Protocol::Tcp; }

    ControllerSim::Protocol m_protocol = ControllerSim::Protocol::Tcp;
    std::unique_ptr<SimFixture> m_sim;
    std::unique_ptr<StopFlag> m_stop;
};
