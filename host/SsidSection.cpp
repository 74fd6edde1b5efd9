#include "host/SsidSection.h"

namespace {

constexpr char kEscapedPrefix[] = "Escaped Wi-Fi name (UTF-8 hex) ";
// With at least two hex digits after it, an escaped name is longer than any
// SSID text can be.
static_assert(sizeof(kEscapedPrefix) - 1 + 2 > 32, "escaped names must outgrow SSIDs");

bool NeedsEscaping(const QString &ssid)
{
    for (const QChar c : ssid) {
        if (c == u'\n' || c == u'\r' || c == u'\0')
            return true;
    }
    return false;
}

} // namespace

QString SectionNameForSsid(const QString &ssid)
{
    if (!NeedsEscaping(ssid))
        return ssid;
    return QLatin1String(kEscapedPrefix) + QString::fromLatin1(ssid.toUtf8().toHex().toUpper());
}

QString SsidForSectionName(const QString &section)
{
    const QLatin1String prefix(kEscapedPrefix);
    if (!section.startsWith(prefix))
        return section;
    const QString hex = section.mid(prefix.size());
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return section;
    for (const QChar c : hex) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return section;
    }
    const QString ssid = QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
    // Only names this escaping can have produced decode.
    return SectionNameForSsid(ssid) == section ? ssid : section;
}
