#include "host/NetworkRecord.h"

#include "host/IntegerText.h"
#include "host/ProfileStore.h"

namespace {

const QString kComPort = QStringLiteral("ComPort");
const QString kHost = QStringLiteral("HostStr");
const QString kPort = QStringLiteral("Port");
const QString kActive = QStringLiteral("Active");
const QString kAutoscan = QStringLiteral("Autoscan");
const QString kArvik60 = QStringLiteral("Arvik-60");
const QString kProtocol = QStringLiteral("Protocol");

int ReadInteger(ProfileKeyReader &store, const QString &section, const QString &key,
                int defaultValue)
{
    return WholeInteger(store.readString(section, key, QString())).value_or(defaultValue);
}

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

bool ReadBool(ProfileKeyReader &store, const QString &section, const QString &key)
{
    return ReadInteger(store, section, key, 0) != 0;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

NetworkRecord LoadNetworkRecord(ProfileStore &source, const QString &ssid)
{
    // One reading of the file for all keys, where the store offers it.
    const std::unique_ptr<ProfileKeyReader> whole = source.readWhole();
    ProfileKeyReader &store = whole ? *whole : source;
    const QString section = SectionNameForSsid(ssid);
    NetworkRecord record;
    record.comPort = ReadInteger(store, section, kComPort, 0);
    record.host = store.readString(section, kHost, DefaultHost());
    record.port = ReadInteger(store, section, kPort, DefaultPort);
    record.active = ActiveFromText(store.readString(section, kActive, QString()));
    record.autoscan = ReadBool(store, section, kAutoscan);
    record.arvik60 = ReadBool(store, section, kArvik60);
    record.protocol = ReadInteger(store, section, kProtocol, -1);
    return record;
}

void SaveNetworkRecord(ProfileStore &store, const QString &ssid, const NetworkSave &save)
{
    store.writeKeys(SectionNameForSsid(ssid), EntriesOfSave(save));
}

ProfileEntries EntriesOfSave(const NetworkSave &save)
{
    ProfileEntries entries;
    if (save.comPort != 0)
        entries.append({kComPort, QString::number(save.comPort)});
    const int portValue = LeadingInteger(save.portText);
    if (portValue != 0) {
        entries.append({kHost, save.hostText});
        entries.append({kPort, QString::number(portValue)});
    }
    if (save.active != aiNone)
        entries.append({kActive, save.active == aiSerial ? kActiveSerial : kActiveWiFi});
    entries.append({kAutoscan, BoolText(save.autoscan)});
    entries.append({kArvik60, BoolText(save.arvik60)});
    entries.append({kProtocol, QString::number(save.protocol)});
    return entries;
}
