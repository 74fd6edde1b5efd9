#include "host/NetworkNameLinux.h"

#include "host/HostLog.h"
#include "host/NetworkManagerNames.h"
#include "host/SsidText.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>

#include <algorithm>
#include <optional>

namespace {

using namespace NetworkManagerNames;

template <typename T> std::optional<T> Typed(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

// The path, when it names an object ("/" names none).
std::optional<QString> NamedObject(const std::optional<QDBusObjectPath> &path)
{
    if (!path || path->path().isEmpty() || path->path() == QLatin1String("/"))
        return std::nullopt;
    return path->path();
}

constexpr uint kDeviceTypeWifi = 2;
constexpr uint kDeviceStateActivated = 100;
constexpr int kMaxSsidBytes = 32;
// One question makes about four calls; a service that answers each one just
// before its time-out still cannot hold the window longer than this many.
constexpr int kCallsPerQuestion = 4;

// The calls of one question, sharing one overall deadline.
class Query
{
public:
    Query(const QDBusConnection &bus, int callTimeoutMs)
        : m_bus(bus), m_callTimeoutMs(callTimeoutMs),
          m_deadline(qint64(callTimeoutMs) * kCallsPerQuestion)
    {
    }

    std::optional<QList<QDBusObjectPath>> devices()
    {
        return answer<QList<QDBusObjectPath>>(QDBusMessage::createMethodCall(
            Service, ManagerPath, ManagerIface, QStringLiteral("GetDevices")));
    }

    // All properties of one interface of an object, in one call.
    std::optional<QVariantMap> properties(const QString &path, const QString &iface)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(Service, path, PropertiesIface,
                                                              QStringLiteral("GetAll"));
        message << iface;
        return answer<QVariantMap>(message);
    }

    // A property of the expected type; nothing when the call fails or the
    // value has another type.
    template <typename T>
    std::optional<T> property(const QString &path, const QString &iface, const QString &name)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(Service, path, PropertiesIface, QStringLiteral("Get"));
        message << iface << name;
        const std::optional<QDBusVariant> wrapped = answer<QDBusVariant>(message);
        if (!wrapped)
            return std::nullopt;
        return Typed<T>(wrapped->variant());
    }

    // An object path that names an object ("/" names none).
    std::optional<QString> objectPath(const QString &path, const QString &iface,
                                      const QString &name)
    {
        return NamedObject(property<QDBusObjectPath>(path, iface, name));
    }

private:
    std::optional<QDBusMessage> call(const QDBusMessage &message)
    {
        const qint64 left = m_deadline.remainingTime();
        if (left <= 0)
            return std::nullopt;
        const QDBusMessage reply =
            m_bus.call(message, QDBus::Block, int(std::min<qint64>(left, m_callTimeoutMs)));
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCDebug(lcHost) << "NetworkManager:" << message.member() << message.path()
                            << reply.errorName() << reply.errorMessage();
            return std::nullopt;
        }
        return reply;
    }

    // The reply's value, when the call is answered with a value of type T.
    template <typename T> std::optional<T> answer(const QDBusMessage &message)
    {
        const std::optional<QDBusMessage> reply = call(message);
        if (!reply)
            return std::nullopt;
        const QDBusReply<T> value(*reply);
        if (!value.isValid())
            return std::nullopt;
        return value.value();
    }

    QDBusConnection m_bus;
    int m_callTimeoutMs;
    QDeadlineTimer m_deadline;
};

} // namespace

QString DecodeSsidBytes(const QByteArray &ssid)
{
    QByteArray bytes = ssid.left(kMaxSsidBytes);
    // Zero bytes at the end are padding; any other byte is part of the name.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return SsidFromBytes(bytes);
}

NetworkManagerName::NetworkManagerName(QDBusConnection bus, int callTimeoutMs)
    : m_bus(std::move(bus)), m_callTimeoutMs(std::max(1, callTimeoutMs))
{
}

NetworkManagerName::~NetworkManagerName()
{
    if (m_pending.valid())
        m_pending.wait(); // bounded by the question's deadline
}

void NetworkManagerName::startLookup()
{
    if (!m_pending.valid())
        m_pending = std::async(std::launch::async, [this] { return ask(false); });
}

QString NetworkManagerName::GetNetworkSSID()
{
    if (m_pending.valid())
        return m_pending.get().ssid;
    return ask(false).ssid;
}

NetworkManagerName::Status NetworkManagerName::status()
{
    return ask(true);
}

NetworkManagerName::Status NetworkManagerName::ask(bool withInterface)
{
    Status status;
    status.bus = m_bus.isConnected();
    if (!status.bus)
        return status;
    Query query(m_bus, m_callTimeoutMs);
    const auto devices = query.devices();
    if (!devices)
        return status;
    status.manager = true;

    for (const QDBusObjectPath &device : *devices) {
        // The device's own properties in one call.
        const auto facts = query.properties(device.path(), DeviceIface);
        const auto type =
            facts ? Typed<uint>(facts->value(QStringLiteral("DeviceType"))) : std::nullopt;
        if (!type)
            return status;
        if (*type != kDeviceTypeWifi)
            continue;

        // The first Wi-Fi device decides; later ones are never looked at.
        status.wifiDevice = true;
        if (withInterface)
            status.interface =
                Typed<QString>(facts->value(QStringLiteral("Interface"))).value_or(QString());
        const auto state = Typed<uint>(facts->value(QStringLiteral("State")));
        if (!state || *state != kDeviceStateActivated)
            return status;
        auto accessPoint =
            query.objectPath(device.path(), WirelessIface, QStringLiteral("ActiveAccessPoint"));
        if (!accessPoint) {
            const auto active = NamedObject(
                Typed<QDBusObjectPath>(facts->value(QStringLiteral("ActiveConnection"))));
            if (active)
                accessPoint =
                    query.objectPath(*active, ActiveIface, QStringLiteral("SpecificObject"));
        }
        if (!accessPoint)
            return status;
        const auto ssid =
            query.property<QByteArray>(*accessPoint, AccessPointIface, QStringLiteral("Ssid"));
        status.ssid = ssid ? DecodeSsidBytes(*ssid) : QString();
        status.connected = !status.ssid.isEmpty();
        return status;
    }
    return status;
}
