/*
 * Picks names, targets and settings out of help sources and the compiled #SYSTEM data with regular
 * expressions and byte scans. The functions share no state, and each takes a whole file's bytes.
 * Text that doesn't match is passed over and a miss gives an empty result or false, so callers
 * have to check for emptiness themselves.
 */
#include "HelpProject.h"

#include <QRegularExpression>
#include <QtEndian>

namespace helpproject {

QList<Entry> SitemapEntries(const QByteArray &sitemap)
{
    static const QRegularExpression object(
        QStringLiteral("<OBJECT\\s+type=\"text/sitemap\">(.*?)</OBJECT>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // Matches only with name before value, both in double quotes; entities in the value stay
    // undecoded.
    static const QRegularExpression param(
        QStringLiteral("<param\\s+name=\"(\\w+)\"\\s+value=\"([^\"]*)\">"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Entry> entries;
    const QString text = QString::fromUtf8(sitemap);
    for (auto it = object.globalMatch(text); it.hasNext();) {
        Entry entry;
        const QString body = it.next().captured(1);
        for (auto p = param.globalMatch(body); p.hasNext();) {
            const auto match = p.next();
            if (match.captured(1).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                entry.name = match.captured(2);
            else if (match.captured(1).compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0)
                entry.local = match.captured(2);
        }
        entries.append(entry);
    }
    return entries;
}

QString ProjectOption(const QByteArray &project, const QString &key)
{
    bool inOptions = false;
    // Trimming drops the CR of a CRLF file. The key must be ASCII, since its length in characters
    // is used to skip bytes.
    for (QByteArray line : project.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('['))
            inOptions = line == "[OPTIONS]";
        else if (inOptions && line.startsWith(QByteArray(key.toUtf8() + '=')))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return {};
}

QList<Entry> ManualSections(const QByteArray &page)
{
    static const QRegularExpression heading(QStringLiteral("<h2 id=\"([^\"]+)\">(\\d+\\.[^<]*)</h2>"));
    QList<Entry> sections;
    for (auto it = heading.globalMatch(QString::fromUtf8(page)); it.hasNext();) {
        const auto match = it.next();
        sections.append({match.captured(2), match.captured(1)});
    }
    return sections;
}

bool HasAnchor(const QByteArray &page, const QString &id)
{
    // The leading space rules out data-id, and the closing quote keeps s1 from matching s10.
    return page.contains(QByteArray(" id=\"" + id.toUtf8() + '"'));
}

QString SystemRecord(const QByteArray &system, quint16 code)
{
    // A version number, then records of a code, a length and that many bytes.
    for (qsizetype at = 4; at + 4 <= system.size();) {
        const quint16 recordCode = qFromLittleEndian<quint16>(system.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(system.constData() + at + 2);
        if (recordCode == code)
            return QString::fromLatin1(system.mid(at + 4, length)).section(QChar(0), 0, 0);
        // After the 4-byte version, a first record of length 11 puts the next header at 4 + 4 + 11
        // = 19. Even a zero length moves on by 4, so the loop ends.
        at += 4 + length;
    }
    return {};
}

} // namespace helpproject
