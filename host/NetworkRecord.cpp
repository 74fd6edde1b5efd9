#include "host/NetworkRecord.h"

#include "host/ProfileStore.h"
#include "link/PortValue.h"

#include <limits>
#include <optional>

namespace {

const QString kComPort = QStringLiteral("ComPort");
const QString kHost = QStringLiteral("HostStr");
const QString kPort = QStringLiteral("Port");
const QString kActive = QStringLiteral("Active");
const QString kAutoscan = QStringLiteral("Autoscan");
const QString kArvik60 = QStringLiteral("Arvik-60");
const QString kProtocol = QStringLiteral("Protocol");

int DigitValue(char16_t c, int base)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A whole text as an integer: leading blanks, an optional sign, then decimal
// digits, or hex digits after "$" or "0x", and nothing after them.
std::optional<int> WholeInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(text[i].unicode(), base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

int ReadInteger(ProfileStore &store, const QString &section, const QString &key, int defaultValue)
{
    return WholeInteger(store.readString(section, key, QString())).value_or(defaultValue);
}

bool ReadBool(ProfileStore &store, const QString &section, const QString &key)
{
    return ReadInteger(store, section, key, 0) != 0;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

NetworkRecord LoadNetworkRecord(ProfileStore &store, const QString &ssid)
{
    const QString section = SectionNameForSsid(ssid);
    NetworkRecord record;
    record.comPort = ReadInteger(store, section, kComPort, 0);
    record.host = store.readString(section, kHost, DefaultHost());
    record.port = ReadInteger(store, section, kPort, DefaultPort);
    record.active = store.readString(section, kActive, QString());
    record.autoscan = ReadBool(store, section, kAutoscan);
    record.arvik60 = ReadBool(store, section, kArvik60);
    record.protocol = ReadInteger(store, section, kProtocol, -1);
    return record;
}

void SaveNetworkRecord(ProfileStore &store, const QString &ssid, const NetworkSave &save)
{
    const QString section = SectionNameForSsid(ssid);
    if (save.comPort != 0)
        store.writeString(section, kComPort, QString::number(save.comPort));
    const int portValue = LeadingInteger(save.portText);
    if (portValue != 0) {
        store.writeString(section, kHost, save.hostText);
        store.writeString(section, kPort, QString::number(portValue));
    }
    if (!save.active.isEmpty())
        store.writeString(section, kActive, save.active);
    store.writeString(section, kAutoscan, BoolText(save.autoscan));
    store.writeString(section, kArvik60, BoolText(save.arvik60));
    store.writeString(section, kProtocol, QString::number(save.protocol));
}
