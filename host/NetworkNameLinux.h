#pragma once

#include "host/NetworkNameSource.h"

#include <QByteArray>
#include <QDBusConnection>

#include <future>

// The Wi-Fi name as NetworkManager reports it over D-Bus. Only the first device
// of type Wi-Fi in NetworkManager's device list is examined: when it is
// activated, the name is the SSID of its access point (the device's
// ActiveAccessPoint, else the SpecificObject of its ActiveConnection).
// Anything else - no bus, no NetworkManager, no Wi-Fi device, a device not
// activated, a call that fails, times out or answers with the wrong type -
// gives the empty text. Each call waits at most callTimeoutMs, and one
// question as a whole at most a few of those, so a hung service cannot hang
// the window for long.
class NetworkManagerName : public NetworkNameSource
{
public:
    static constexpr int DefaultCallTimeoutMs = 1000;

    explicit NetworkManagerName(QDBusConnection bus = QDBusConnection::systemBus(),
                                int callTimeoutMs = DefaultCallTimeoutMs);
    ~NetworkManagerName() override;
    QString GetNetworkSSID() override;
    // The question runs on a thread of its own, with the same bounds.
    void startLookup() override;

    // How far the answer got, for a check of this computer.
    struct Status
    {
        bool bus = false;        // the system bus is reachable
        bool manager = false;    // NetworkManager answered
        bool wifiDevice = false; // it has a Wi-Fi device
        bool connected = false;  // which is activated on an access point
        QString interface;       // that device's interface ("wlan0")
        QString ssid;
    };
    Status status();

private:
    Status ask(bool withInterface);

    QDBusConnection m_bus;
    int m_callTimeoutMs;
    std::future<Status> m_pending;
};

// SSID bytes as text, losing no byte (SsidFromBytes): at most 32 bytes,
// without the zero bytes that pad them at the end. Valid UTF-8 reads as UTF-8;
// bytes that are not UTF-8 and zero bytes inside the name are kept as such, so
// the name finds its own settings section (SectionNameForSsid). Either way the
// text has at most one UTF-16 unit per byte.
QString DecodeSsidBytes(const QByteArray &ssid);
