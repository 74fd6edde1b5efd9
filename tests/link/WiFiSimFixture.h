#pragma once

#include "SimFixture.h"

#include "link/StopFlag.h"

#include <memory>

// What each function of the TCP and UDP exchange tests starts from: a fresh
// simulated controller on Wi-Fi speaking one protocol, a fresh stop flag, and
// exchanges of the kind under test (TcpExchange or UdpExchange) aimed at it.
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
        const quint16 port =
            m_protocol == ControllerSim::Protocol::Tcp ? sim().tcpPort() : sim().udpPort();
        return NetworkExchangeType(QStringLiteral("127.0.0.1"), QString::number(port), stop());
    }

private:
    ControllerSim::Protocol m_protocol = ControllerSim::Protocol::Tcp;
    std::unique_ptr<SimFixture> m_sim;
    std::unique_ptr<StopFlag> m_stop;
};
