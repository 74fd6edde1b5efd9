/*
 * Defines the settings keys that need rules of their own and moves whole records to and from a
 * store. Each field function fills in or replaces the callbacks of one RecordField; loading,
 * saving and showing then walk RecordFields in its order and call them. read and write are called
 * unchecked, so every row must have both, while shown and take may be missing. A write that gives
 * nullopt leaves its key out of the save.
 */
#include "host/NetworkRecord.h"

#include "host/ComPortNumber.h"
#include "host/IntegerText.h"
#include "host/ProfileStore.h"

namespace {

// The exact, case-sensitive texts of "Active"; anything else means none.
const QString kActiveSerial = QStringLiteral("Serial");
const QString kActiveWiFi = QStringLiteral("WiFi");

TActiveInterface ActiveFromText(const QString &text)
{
    if (text == kActiveSerial)
        return aiSerial;
    if (text == kActiveWiFi)
        return aiWiFi;
    return aiNone;
}

// The written number, when there is one; a port that is not 0 writes HostStr too.
std::optional<QString> NumberUnlessZero(int value)
{
    // Only 0 counts as no number: 3 gives "3" and -1 gives "-1", while 0 gives nullopt and the key
    // stays out.
    return value != 0 ? std::optional<QString>(QString::number(value)) : std::nullopt;
}

} // namespace

RecordField ComPortField()
{
    RecordField field =
        IntegerField("ComPort", &NetworkRecord::comPort, "cbComPort", "Serial port", "com");
    field.form = SetForm::SerialPort;
    field.write = [](const NetworkRecord &record) { return NumberUnlessZero(record.comPort); };
    field.shown = [](const NetworkRecord &record) { return QVariant(ComPortName(record.comPort)); };
    field.take = [](NetworkRecord &record, const QVariant &shown) {
        record.comPort = GetComPortNumber(shown.toString());
    };
    field.text = [](const NetworkRecord &record) {
        return record.comPort != 0 ? ComPortName(record.comPort) : QStringLiteral("none");
    };
    // One value per fact: the remembered port, null when none is.
    field.value = [](const NetworkRecord &record) {
        return record.comPort != 0 ? QJsonValue(record.comPort) : QJsonValue();
    };
    return field;
}

RecordField HostField()
{
    RecordField field{"HostStr", "edHost", "Host", "host"};
    field.form = SetForm::Host;
    field.read = [](NetworkRecord &record, ProfileKeyReader &store, const QString &section) {
        record.host = store.readString(section, QStringLiteral("HostStr"), record.host);
    };
    // The port decides, not the host: an empty host is still written beside port 80, and a typed
    // host stays out of the save when the port is 0.
    field.write = [](const NetworkRecord &record) {
        return record.port != 0 ? std::optional<QString>(record.host) : std::nullopt;
    };
    field.shown = [](const NetworkRecord &record) { return QVariant(record.host); };
    field.take = [](NetworkRecord &record, const QVariant &shown) {
        record.host = shown.toString();
    };
    field.text = [](const NetworkRecord &record) { return record.host; };
    field.value = [](const NetworkRecord &record) { return QJsonValue(record.host); };
    return field;
}

RecordField PortField()
{
    // "(network)": status shows it beside the serial port.
    RecordField field =
        IntegerField("Port", &NetworkRecord::port, "edPort", "Port (network)", "port");
    field.form = SetForm::NetworkPort;
    field.write = [](const NetworkRecord &record) { return NumberUnlessZero(record.port); };
    field.shown = [](const NetworkRecord &record) {
        return QVariant(QString::number(record.port));
    };
    // The field as typed: the integer it begins with.
    field.take = [](NetworkRecord &record, const QVariant &shown) {
        record.port = LeadingInteger(shown.toString());
    };
    return field;
}

RecordField ActiveField()
{
    // Shown and printed from the program's state, not as a field.
    RecordField field{"Active"};
    field.read = [](NetworkRecord &record, ProfileKeyReader &store, const QString &section) {
        record.active = ActiveFromText(store.readString(section, QStringLiteral("Active"), {}));
    };
    field.write = [](const NetworkRecord &record) -> std::optional<QString> {
        if (record.active == aiNone)
            return std::nullopt;
        // aiNone has returned above, so whatever is not aiSerial is written as WiFi; a further
        // interface would need a case here.
        return record.active == aiSerial ? kActiveSerial : kActiveWiFi;
    };
    return field;
}

RecordField ProtocolField()
{
    // Shown by the main window's protocol selector, which has rules of its own.
    RecordField field =
        IntegerField("Protocol", &NetworkRecord::protocol, {}, "Protocol", "protocol");
    // With both emptied, RecordAsShown skips this row and the copied protocol passes through
    // unchanged; reading and writing stay as IntegerField made them.
    field.shown = {};
    field.take = {};
    field.text = [](const NetworkRecord &record) {
        return record.protocol == 0   ? QStringLiteral("TCP")
               : record.protocol == 1 ? QStringLiteral("UDP")
                                      : QStringLiteral("none");
    };
    field.value = [](const NetworkRecord &record) {
        return record.protocol == 0   ? QJsonValue(QStringLiteral("tcp"))
               : record.protocol == 1 ? QJsonValue(QStringLiteral("udp"))
                                      : QJsonValue(QJsonValue::Null);
    };
    return field;
}

NetworkRecord LoadNetworkRecord(ProfileStore &source, const QString &ssid)
{
    // One reading of the file for all keys, where the store offers it.
    const std::unique_ptr<ProfileKeyReader> whole = source.readWhole();
    // store may refer to the object that whole owns, so whole has to live until the last read.
    // When it is null, each key is read from source itself.
    ProfileKeyReader &store = whole ? *whole : source;
    const QString section = SectionNameForSsid(ssid);
    NetworkRecord record;
    for (const RecordField &field : RecordFields())
        field.read(record, store, section);
    return record;
}

void SaveNetworkRecord(ProfileStore &store, const QString &ssid, const NetworkRecord &record,
                       const QStringList &keysKept)
{
    ProfileEntries entries = EntriesOfSave(record);
    // Kept keys are taken out after the entries are made, so they do not affect the others: with
    // port 80 and "Port" kept, HostStr is still written.
    entries.removeIf([&keysKept](const auto &entry) { return keysKept.contains(entry.first); });
    store.writeKeys(SectionNameForSsid(ssid), entries);
}

ProfileEntries EntriesOfSave(const NetworkRecord &record)
{
    ProfileEntries entries;
    for (const RecordField &field : RecordFields()) {
        // With comPort 3, port 0 and active aiNone this gives ComPort "3" but no HostStr, Port or
        // Active.
        if (const std::optional<QString> text = field.write(record))
            entries.append({field.key, *text});
    }
    return entries;
}

NetworkRecord RecordAsShown(const NetworkRecord &record)
{
    NetworkRecord shown = record;
    for (const RecordField &field : RecordFields()) {
        // Each control is filled from record, not from the copy, so one field's take cannot change
        // what a later field shows. Active and Protocol have no such pair and keep the copied
        // value.
        if (field.shown && field.take)
            field.take(shown, field.shown(record));
    }
    return shown;
}
