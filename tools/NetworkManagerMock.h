#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QSet>
#include <QString>
#include <QVariant>

class QProcess;

// A private D-Bus with python3-dbusmock's NetworkManager stand-in on it, so
// tests can give the program any Wi-Fi name without touching the machine's
// network. start() also points DBUS_SYSTEM_BUS_ADDRESS at the private bus, so
// QDBusConnection::systemBus() reaches it: start one mock per test process,
// before anything in it first uses the system bus, and keep it running for
// the whole test class (reset() between cases). Every process it starts is
// killed by stop() or the destructor, and by the kernel should the test
// process die first.
class NetworkManagerMock
{
public:
    static constexpr uint DeviceDisconnected = 30;
    static constexpr uint DeviceActivated = 100;

    // How a connected Wi-Fi device names its access point.
    enum class Route
    {
        ActiveAccessPoint,     // both, as NetworkManager does
        ActiveConnectionOnly,  // only the active connection's SpecificObject
        ActiveAccessPointOnly, // only the device's ActiveAccessPoint property
    };

    NetworkManagerMock();
    ~NetworkManagerMock();
    NetworkManagerMock(const NetworkManagerMock &) = delete;
    NetworkManagerMock &operator=(const NetworkManagerMock &) = delete;

    // Starts the bus and the stand-in and waits (bounded) until NetworkManager's
    // name is on the bus. False, with errorString(), when either fails.
    bool start();
    void stop();
    QString errorString() const { return m_error; }
    QString busAddress() const { return m_address; }
    // The mock's own connection to the private bus.
    QDBusConnection bus() const;

    // Back to a NetworkManager without devices.
    bool reset();
    // Takes NetworkManager off the bus (the bus stays), and puts it back.
    void stopService();
    bool startService();
    // Freezes the stand-in, so calls to it time out; and thaws it.
    void pauseService();
    void resumeService();

    // Each returns the new device's object path, empty on failure.
    QString addWifiDevice(const QString &iface, uint state = DeviceDisconnected);
    QString addWiredDevice(const QString &iface, uint state = DeviceActivated);
    // Connects a Wi-Fi device to a new access point whose SSID is exactly these
    // bytes (activated device, active connection). Returns the access point's
    // path, empty on failure.
    QString connectWifi(const QString &device, const QByteArray &ssid,
                        Route route = Route::ActiveAccessPoint);
    bool disconnectWifi(const QString &device);
    // The usual case in one step: no devices but one Wi-Fi device "wlan0",
    // connected to ssid (or left disconnected when ssid is empty).
    bool setWifiNetwork(const QByteArray &ssid);

    // Sets any property of any mock object.
    bool setProperty(const QString &path, const QString &iface, const QString &name,
                     const QVariant &value);

private:
    bool startBus();
    QVariant callMock(const QString &path, const QString &method, const QVariantList &args);
    bool waitForService();

    QProcess *m_bus = nullptr;
    QProcess *m_service = nullptr;
    QString m_address;
    QString m_connectionName;
    QString m_error;
    QByteArray m_savedAddress;
    bool m_hadAddress = false;
    bool m_exported = false;
    int m_serial = 0;
    QSet<QString> m_accessPointPropertyAdded;
};
