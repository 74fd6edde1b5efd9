/*
 * Renders a command's result for standard output, as one JSON object or as plain text lines. The
 * JSON branches start from common(), which fills the shared keys, add their own and pass the
 * object to printJson(). Options and network name are copied at construction, while interface,
 * port, protocol and log are read from the TerminalContext at each call, so the context has to be
 * loaded before its values appear.
 */
#include "cli/CliOutput.h"

#include "cli/TerminalContext.h"
#include "cli/TerminalText.h"
#include "host/ComPortNumber.h"
#include "host/NetworkRecord.h"
#include "host/SsidText.h"

#include <QJsonArray>

#include <cstdio>

namespace {

// The protocol as the record's "protocol" shows it.
QJsonValue ProtocolName(int index)
{
    // A scratch record carrying only the protocol lets ProtocolField() do the conversion, so the
    // mapping from index to shown value isn't repeated here.
    NetworkRecord record;
    record.protocol = index;
    return ProtocolField().value(record);
}

QString InterfaceName(TActiveInterface active)
{
    switch (active) {
    case aiSerial:
        return QStringLiteral("serial");
    case aiWiFi:
        return QStringLiteral("wifi");
    case aiNone:
        break;
    }
    // Reached for aiNone and for a value outside the enumeration; with no default case, compilers
    // can warn when an enumerator is added.
    return QStringLiteral("none");
}

} // namespace

CliOutput::CliOutput(const CliOptions &options, const QString &network)
    : m_options(options), m_network(network)
{
}

QJsonObject CliOutput::common(TerminalContext &context, bool ok) const
{
    QJsonObject object;
    object.insert(QStringLiteral("ok"), ok);
    // An empty name occurs when ports runs without a network, or when a command ends for want of
    // one.
    object.insert(QStringLiteral("network"), m_network.isEmpty()
                                                 ? QJsonValue(QJsonValue::Null)
                                                 : QJsonValue(SsidForDisplay(m_network)));
    // Before the record is read these values are nobody's: null, not a default.
    const bool read = context.recordLoaded();
    object.insert(QStringLiteral("interface"),
                  read ? QJsonValue(InterfaceName(context.state().ActiveInterface))
                       : QJsonValue(QJsonValue::Null));
    // This is the port an operation would take, which may be the first of the list when none is
    // remembered; printStatus() replaces it.
    object.insert(QStringLiteral("com"), read ? QJsonValue(GetComPortNumber(context.portText()))
                                              : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("protocol"),
                  read ? ProtocolName(context.protocolIndex()) : QJsonValue(QJsonValue::Null));
    // With --json the session turns off printing of log lines, so this array is where they come
    // out.
    object.insert(QStringLiteral("log"), QJsonArray::fromStringList(context.loggedLines()));
    return object;
}

void CliOutput::printJson(const QJsonObject &object) const
{
    PrintJsonLine(object);
}

void CliOutput::printPorts(TerminalContext &context, const QList<Port> &ports) const
{
    if (m_options.json) {
        QJsonArray list;
        for (const Port &port : ports)
            list.append(QJsonObject{{QStringLiteral("name"), port.entry},
                                    {QStringLiteral("number"), port.number},
                                    {QStringLiteral("device"), port.device}});
        QJsonObject object = common(context, true);
        object.insert(QStringLiteral("ports"), list);
        printJson(object);
        return;
    }
    // The same three tab-separated columns that ports --watch prints after its event word.
    for (const Port &port : ports)
        PrintLine(port.entry + QLatin1Char('\t') + QString::number(port.number) +
                  QLatin1Char('\t') + port.device);
}

void CliOutput::printStatus(TerminalContext &context, const NetworkRecord &record) const
{
    const QString active = InterfaceName(context.state().ActiveInterface);
    if (m_options.json) {
        QJsonObject object = common(context, true);
        QJsonObject fields;
        // An empty json key keeps a field out of the object and an empty label keeps it out of the
        // plain lines, independently of each other.
        for (const RecordField &field : RecordFields()) {
            if (!field.json.isEmpty())
                fields.insert(field.json, field.value(record));
        }
        fields.insert(QStringLiteral("interface"), active);
        // One value per fact: the remembered port (not the list's first entry
        // an operation would take).
        object.insert(QStringLiteral("com"), fields.value(QStringLiteral("com")));
        object.insert(QStringLiteral("record"), fields);
        printJson(object);
        return;
    }
    PrintLine(QStringLiteral("Network: ") + SsidForDisplay(m_network));
    for (const RecordField &field : RecordFields()) {
        if (!field.label.isEmpty())
            PrintLine(field.label + QStringLiteral(": ") + field.text(record));
    }
    PrintLine(QStringLiteral("Active interface: ") + active);
}

void CliOutput::printEnd(TerminalContext &context, bool ok,
                         const std::optional<CliFailure> &failure) const
{
    if (!m_options.json)
        return;
    // ok and failure are independent: when the operation succeeds but saving its record fails, the
    // object has "ok" true and an "error" as well.
    QJsonObject object = common(context, ok);
    if (failure)
        object.insert(QStringLiteral("error"),
                      QJsonObject{{QStringLiteral("code"), CodeText(failure->code)},
                                  {QStringLiteral("message"), failure->message}});
    printJson(object);
}
