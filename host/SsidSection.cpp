#include "host/SsidSection.h"

#include "host/IniDocument.h"
#include "host/SsidText.h"

namespace {

constexpr char kUtf8Prefix[] = "Escaped Wi-Fi name (UTF-8 hex) ";
constexpr char kBytesPrefix[] = "Escaped Wi-Fi name (bytes hex) ";
// With at least two hex digits after it, an escaped name is longer than any
// SSID text can be.
static_assert(sizeof(kUtf8Prefix) - 1 + 2 > 32, "escaped names must outgrow SSIDs");
static_assert(sizeof(kBytesPrefix) - 1 + 2 > 32, "escaped names must outgrow SSIDs");

// Whether the name cannot stand in a header as it is: a line break or zero
// character would break the line, and the file trims blanks at a name's ends,
// so " Lab" would meet "Lab".
bool CannotStandAsIs(const QString &ssid)
{
    for (const QChar c : ssid) {
        if (c == u'\n' || c == u'\r' || c == u'\0')
            return true;
    }
    return !ssid.isEmpty() && (IniDocument::IsBlank(ssid.front().unicode()) ||
                               IniDocument::IsBlank(ssid.back().unicode()));
}

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The bytes after the prefix, when they are upper-case hex.
bool HexAfter(const QString &section, QLatin1String prefix, QByteArray *bytes)
{
    if (!section.startsWith(prefix))
        return false;
    const QString hex = section.mid(prefix.size());
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return false;
    for (const QChar c : hex) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    *bytes = QByteArray::fromHex(hex.toLatin1());
    return true;
}

} // namespace

QString SectionNameForSsid(const QString &ssid)
{
    if (SsidHoldsRawBytes(ssid))
        return QLatin1String(kBytesPrefix) + Hex(SsidBytes(ssid));
    if (CannotStandAsIs(ssid))
        return QLatin1String(kUtf8Prefix) + Hex(ssid.toUtf8());
    return ssid;
}

QString SsidForSectionName(const QString &section)
{
    QByteArray bytes;
    QString ssid;
    if (HexAfter(section, QLatin1String(kUtf8Prefix), &bytes))
        ssid = SsidFromBytes(bytes); // keeps a leading U+FEFF, which fromUtf8 drops
    else if (HexAfter(section, QLatin1String(kBytesPrefix), &bytes))
        ssid = SsidFromBytes(bytes);
    else
        return section;
    // Only names this escaping can have produced decode.
    return SectionNameForSsid(ssid) == section ? ssid : section;
}
