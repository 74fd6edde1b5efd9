/*
 * Runs two child processes, a private dbus-daemon and a Python dbusmock service on it, and shapes
 * the simulated NetworkManager through blocking D-Bus calls. start() brings up the bus, exports
 * its address to the environment and then launches the service; stop() ends the service first, the
 * bus second, and restores the environment last. The calls go over one named connection, which
 * bus() looks up by m_connectionName, so they need a successful start(). Failures return false or
 * an empty value and, where a process or call failed, leave the reason in m_error.
 */
#include "tools/NetworkManagerMock.h"

#include "host/NetworkManagerNames.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace {

using namespace NetworkManagerNames;
const QString kRootPath = QStringLiteral("/org/freedesktop");
const QString kMockIface = QStringLiteral("org.freedesktop.DBus.Mock");

// Generous: under the sanitizers on a busy machine python takes a while.
constexpr int kStartTimeoutMs = 30000;
constexpr int kCallTimeoutMs = 10000;
constexpr uint kActiveConnectionActivated = 2;

QString Python()
{
    // The fallback applies only when the variable is unset; one set to an empty string yields an
    // empty program name.
    return qEnvironmentVariable("ZORVEX_PYTHON", QStringLiteral("/usr/bin/python3"));
}

// Children die with the test process, even when it crashes.
void DieWithParent(QProcess *process)
{
    // Runs in the child between fork and exec, so it must be installed before start() and may only
    // make async-signal-safe calls. The kernel ties the signal to the thread that forked, so that
    // thread has to outlive the children.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Takes the pointer by reference and nulls it, so a repeated call does nothing. Blocks for up to 5
// s after the polite request and up to 5 s more after the kill.
void Finish(QProcess *&process)
{
    if (!process)
        return;
    // The state check also protects the kill() below: processId() is 0 for a process that is not
    // running, and signalling pid 0 would hit the test's own process group.
    if (process->state() != QProcess::NotRunning) {
        ::kill(pid_t(process->processId()), SIGCONT); // a paused one cannot end
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    delete process;
    process = nullptr;
}

} // namespace

NetworkManagerMock::NetworkManagerMock() = default;

NetworkManagerMock::~NetworkManagerMock()
{
    stop();
}

QDBusConnection NetworkManagerMock::bus() const
{
    // Looks up an existing connection by name and opens nothing; before startBus() has connected,
    // or after stop(), the result is a disconnected one.
    return QDBusConnection(m_connectionName);
}

// Expects m_bus to be null, which start() ensures by calling stop() first. On failure the process
// is left in m_bus for start() to clean up the same way.
bool NetworkManagerMock::startBus()
{
    m_bus = new QProcess;
    DieWithParent(m_bus);
    // Keeps the daemon's error text out of the address line and available for the message below.
    m_bus->setProcessChannelMode(QProcess::SeparateChannels);
    m_bus->setReadChannel(QProcess::StandardOutput);
    // --nofork keeps the daemon our child, so it can be reaped and cannot outlive us.
    m_bus->start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_bus->waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("dbus-daemon: ") + m_bus->errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Output may arrive in pieces, so this waits for a complete line; all the waits share one
    // deadline.
    while (!m_bus->canReadLine()) {
        if (deadline.hasExpired() || m_bus->state() != QProcess::Running ||
            !m_bus->waitForReadyRead(int(deadline.remainingTime()))) {
            // The daemon may have ended just after printing, so a full line already buffered still
            // counts.
            if (m_bus->canReadLine())
                break;
            m_error = QStringLiteral("dbus-daemon printed no address: ") +
                      QString::fromLocal8Bit(m_bus->readAllStandardError());
            return false;
        }
    }
    m_address = QString::fromLocal8Bit(m_bus->readLine()).trimmed();
    // The object's own address in hex keeps names distinct between mocks alive at the same time:
    // one at 0x7f10 gets "zorvex-nm-mock-7f10".
    m_connectionName = QStringLiteral("zorvex-nm-mock-") + QString::number(quintptr(this), 16);
    const QDBusConnection connection = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!connection.isConnected()) {
        m_error = QStringLiteral("cannot connect to the private bus: ") +
                  connection.lastError().message();
        return false;
    }
    return true;
}

bool NetworkManagerMock::start()
{
    stop();
    m_error.clear();
    if (!startBus()) {
        stop();
        return false;
    }
    // Remembered separately from the value, so that stop() can unset a variable that was absent
    // instead of leaving it set but empty.
    m_hadAddress = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
    m_savedAddress = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toLocal8Bit());
    // Set before the service starts, so the stop() on the failure path below already restores the
    // environment.
    m_exported = true;
    if (!startService()) {
        stop();
        return false;
    }
    return true;
}

void NetworkManagerMock::stop()
{
    stopService();
    if (!m_connectionName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connectionName.clear();
    }
    Finish(m_bus);
    m_address.clear();
    if (m_exported) {
        if (m_hadAddress)
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_savedAddress);
        else
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        // Without this, a second stop() would overwrite whatever the variable was set to in the
        // meantime.
        m_exported = false;
    }
}

bool NetworkManagerMock::startService()
{
    if (m_service)
        return true;
    // A new process starts without the properties added to the previous one's objects.
    m_accessPointPropertyAdded.clear();
    m_service = new QProcess;
    DieWithParent(m_service);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    m_service->setProcessEnvironment(env);
    // It logs every call on standard output; nobody reads that, so it must
    // not fill a pipe.
    m_service->setStandardOutputFile(QProcess::nullDevice());
    // Python's errors appear on the test's own standard error, which also leaves no pipe to drain.
    m_service->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_service->start(Python(), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                QStringLiteral("--template"), QStringLiteral("networkmanager")});
    if (!m_service->waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("dbusmock: ") + m_service->errorString();
        Finish(m_service);
        return false;
    }
    if (!waitForService()) {
        Finish(m_service);
        return false;
    }
    return true;
}

bool NetworkManagerMock::waitForService()
{
    const QDBusConnection connection = bus();
    QDBusServiceWatcher watcher(Service, connection, QDBusServiceWatcher::WatchForRegistration);
    // The loop ends on registration, on the process finishing or on the timeout; the second check
    // below tells success from the other two.
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QObject::connect(m_service, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kStartTimeoutMs, &loop, &QEventLoop::quit);
    // Checked after the watcher exists, so a registration cannot slip between.
    if (!connection.interface()->isServiceRegistered(Service))
        loop.exec();
    if (connection.interface()->isServiceRegistered(Service))
        return true;
    // Reads the process state, so startService() may only call Finish() after this has returned.
    m_error = m_service->state() == QProcess::Running
                  ? QStringLiteral("NetworkManager stand-in did not appear on the bus")
                  : QStringLiteral("dbusmock ended early (is python3-dbusmock installed for ") +
                        Python() + QStringLiteral("?)");
    return false;
}

void NetworkManagerMock::stopService()
{
    Finish(m_service);
}

void NetworkManagerMock::pauseService()
{
    // A stopped process keeps its bus connection and name, so callers wait for a reply instead of
    // getting an immediate error.
    if (m_service)
        ::kill(pid_t(m_service->processId()), SIGSTOP);
}

void NetworkManagerMock::resumeService()
{
    if (m_service)
        ::kill(pid_t(m_service->processId()), SIGCONT);
}

// Only a failed call gives an invalid QVariant. Callers either test isValid() or use toString(),
// which turns it into the empty path that signals failure.
QVariant NetworkManagerMock::callMock(const QString &path, const QString &method,
                                      const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, kMockIface, method);
    message.setArguments(args);
    const QDBusMessage reply = bus().call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_error = method + QStringLiteral(": ") + reply.errorMessage();
        qWarning("NetworkManagerMock: %s", qPrintable(m_error));
        return {};
    }
    // Success: a valid (possibly empty) value.
    return reply.arguments().isEmpty() ? QVariant(true) : reply.arguments().first();
}

bool NetworkManagerMock::reset()
{
    // A device added after the reset may reuse an old path but lacks the added property, so
    // connectWifi() must add it again.
    m_accessPointPropertyAdded.clear();
    return callMock(kRootPath, QStringLiteral("Reset"), {}).isValid();
}

QString NetworkManagerMock::addWifiDevice(const QString &iface, uint state)
{
    // QtDBus derives the wire type from the C++ type: the cast sends the state as a signed
    // integer.
    return callMock(ManagerPath, QStringLiteral("AddWiFiDevice"), {iface, iface, int(state)})
        .toString();
}

QString NetworkManagerMock::addWiredDevice(const QString &iface, uint state)
{
    return callMock(ManagerPath, QStringLiteral("AddEthernetDevice"), {iface, iface, int(state)})
        .toString();
}

QString NetworkManagerMock::connectWifi(const QString &device, const QByteArray &ssid, Route route)
{
    // The stand-in matches connections to access points by a text SSID, so
    // connect under a unique placeholder, then give the access point the
    // real bytes, which need not be text at all.
    const QString id = QString::number(++m_serial);
    // The first call uses 1, giving "zorvex-mock-ssid-1", "ap1", "conn1" and "active1". The
    // counter continues across reset().
    const QString placeholder = QStringLiteral("zorvex-mock-ssid-") + id;
    // fromValue() keeps the uchar a D-Bus byte; passed plainly it would be promoted to int.
    const QString accessPoint = callMock(ManagerPath, QStringLiteral("AddAccessPoint"),
                                         {device, QString(QStringLiteral("ap") + id), placeholder,
                                          QStringLiteral("02:00:00:00:00:01"), 2u, 2437u, 54000u,
                                          QVariant::fromValue(uchar(80)), 0u})
                                    .toString();
    if (accessPoint.isEmpty())
        return {};
    const QString connection =
        callMock(ManagerPath, QStringLiteral("AddWiFiConnection"),
                 {device, QString(QStringLiteral("conn") + id), placeholder, QString()})
            .toString();
    if (connection.isEmpty())
        return {};
    const QString active =
        callMock(ManagerPath, QStringLiteral("AddActiveConnection"),
                 {QStringList{device}, connection,
                  route == Route::ActiveAccessPointOnly ? QStringLiteral("/") : accessPoint,
                  QString(QStringLiteral("active") + id), kActiveConnectionActivated})
            .toString();
    if (active.isEmpty())
        return {};
    // A QByteArray travels as an array of bytes, so zero bytes and invalid UTF-8 arrive unchanged.
    if (!setProperty(accessPoint, AccessPointIface, QStringLiteral("Ssid"), ssid))
        return {};
    if (route != Route::ActiveConnectionOnly) {
        const QVariant path = QVariant::fromValue(QDBusObjectPath(accessPoint));
        // The first connection of a device adds the property, and a later one on the same device
        // only sets it.
        if (m_accessPointPropertyAdded.contains(device)) {
            if (!setProperty(device, WirelessIface, QStringLiteral("ActiveAccessPoint"), path))
                return {};
        } else {
            if (!callMock(device, QStringLiteral("AddProperty"),
                          {WirelessIface, QStringLiteral("ActiveAccessPoint"),
                           QVariant::fromValue(QDBusVariant(path))})
                     .isValid())
                return {};
            // Recorded only once the call has succeeded, so a failed attempt is not mistaken for
            // an existing property.
            m_accessPointPropertyAdded.insert(device);
        }
    }
    return accessPoint;
}

bool NetworkManagerMock::disconnectWifi(const QString &device)
{
    if (!callMock(ManagerPath, QStringLiteral("SetDeviceDisconnected"), {device}).isValid())
        return false;
    // "/" is D-Bus's way of saying "no object", as an object path cannot be empty. A device that
    // never got the property needs no change.
    if (m_accessPointPropertyAdded.contains(device))
        return setProperty(device, WirelessIface, QStringLiteral("ActiveAccessPoint"),
                           QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))));
    return true;
}

bool NetworkManagerMock::setWifiNetwork(const QByteArray &ssid)
{
    if (!reset())
        return false;
    const QString device = addWifiDevice(QStringLiteral("wlan0"));
    if (device.isEmpty())
        return false;
    // An empty ssid short-circuits to success and leaves the device in addWifiDevice()'s default
    // state, disconnected.
    return ssid.isEmpty() || !connectWifi(device, ssid).isEmpty();
}

bool NetworkManagerMock::setProperty(const QString &path, const QString &iface, const QString &name,
                                     const QVariant &value)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(Service, path, PropertiesIface, QStringLiteral("Set"));
    // The standard Set method takes its value as a variant, hence the QDBusVariant wrapper; the
    // type inside must already be the property's own.
    message << iface << name << QVariant::fromValue(QDBusVariant(value));
    const QDBusMessage reply = bus().call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_error = QStringLiteral("Set ") + name + QStringLiteral(": ") + reply.errorMessage();
        qWarning("NetworkManagerMock: %s", qPrintable(m_error));
        return false;
    }
    return true;
}
