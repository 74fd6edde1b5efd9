#include "host/IniDocument.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

// Windows-1252 where it differs from Latin-1; the five unused bytes map to
// the control characters of the same number, as Windows maps them.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        text[i] = QChar(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t(c));
    }
    return text;
}

bool IsBlank(char16_t u)
{
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

QString Trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin].unicode()))
        ++begin;
    while (end > begin && IsBlank(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}

// A name or value always stays on its own line.
QString OneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    }
    return text;
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Unquoted(const QString &value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

// The name of a header line ("[" to the last "]"), if the trimmed text is one.
std::optional<QString> HeaderName(const QString &content)
{
    const qsizetype close = content.lastIndexOf(u']');
    if (!content.startsWith(u'[') || close <= 0)
        return std::nullopt;
    return Trimmed(content.mid(1, close - 1));
}

} // namespace

IniDocument::IniDocument(QByteArray bytes) : m_bytes(std::move(bytes))
{
    if (m_bytes.startsWith(kUtf16LeBom)) {
        m_encoding = Encoding::Utf16Le;
        m_bodyStart = kUtf16LeBom.size();
    } else if (m_bytes.startsWith(kUtf16BeBom)) {
        m_encoding = Encoding::Utf16Be;
        m_bodyStart = kUtf16BeBom.size();
    } else if (m_bytes.startsWith(kUtf8Bom)) {
        m_bodyStart = kUtf8Bom.size();
    }
    m_lastLf = lastUnit(u'\n');
    Line first;
    if (lineAt(m_bodyStart, &first) && first.next > first.end)
        m_newline = m_bytes.mid(first.end, first.next - first.end);
    else
        m_newline = encode(QStringLiteral("\n"));
}

char16_t IniDocument::unitAt(qsizetype pos) const
{
    const char *data = m_bytes.constData() + pos;
    return m_encoding == Encoding::Utf16Be ? qFromBigEndian<quint16>(data)
                                           : qFromLittleEndian<quint16>(data);
}

qsizetype IniDocument::findUnit(char16_t unit, qsizetype from) const
{
    if (m_encoding == Encoding::Utf8)
        return m_bytes.indexOf(char(unit), from);
    // Whole two-byte units only; an odd last byte is never a line end.
    for (qsizetype i = from; i + 1 < m_bytes.size(); i += 2) {
        if (unitAt(i) == unit)
            return i;
    }
    return -1;
}

qsizetype IniDocument::lastUnit(char16_t unit) const
{
    if (m_encoding == Encoding::Utf8)
        return m_bytes.lastIndexOf(char(unit));
    const qsizetype units = (m_bytes.size() - m_bodyStart) / 2;
    for (qsizetype i = m_bodyStart + 2 * (units - 1); i >= m_bodyStart; i -= 2) {
        if (unitAt(i) == unit)
            return i;
    }
    return -1;
}

bool IniDocument::lineAt(qsizetype pos, Line *line) const
{
    const qsizetype size = m_bytes.size();
    if (pos >= size)
        return false;
    const qsizetype unit = m_encoding == Encoding::Utf8 ? 1 : 2;
    line->start = pos;
    // As the profile service reads: up to the next LF while there is one,
    // then up to the next CR.
    const bool lfAhead = m_lastLf >= pos;
    const qsizetype end = findUnit(lfAhead ? u'\n' : u'\r', pos);
    if (end < 0) {
        line->end = line->next = size;
        return true;
    }
    line->end = end;
    if (lfAhead && end - unit >= pos &&
        (unit == 1 ? char16_t(uchar(m_bytes[end - 1])) : unitAt(end - 2)) == u'\r')
        line->end = end - unit;
    line->next = end + unit;
    return true;
}

char16_t IniDocument::firstChar(const Line &line) const
{
    // Blanks are ASCII, so this needs no decoding; 0 means a blank line.
    const char *data = m_bytes.constData();
    if (m_encoding == Encoding::Utf8) {
        for (qsizetype i = line.start; i < line.end; ++i) {
            if (!IsBlank(uchar(data[i])))
                return uchar(data[i]) ? char16_t(uchar(data[i])) : char16_t(0xFFFF);
        }
        return 0;
    }
    for (qsizetype i = line.start; i + 1 < line.end; i += 2) {
        const char16_t u = unitAt(i);
        if (!IsBlank(u))
            return u ? u : char16_t(0xFFFF);
    }
    return line.end - line.start >= 1 && (line.end - line.start) % 2 ? char16_t(0xFFFF) : 0;
}

QString IniDocument::decode(const Line &line) const
{
    const char *data = m_bytes.constData() + line.start;
    const qsizetype length = line.end - line.start;
    if (m_encoding != Encoding::Utf8) {
        QString result(length / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < result.size(); ++i)
            result[i] = QChar(unitAt(line.start + 2 * i));
        return result;
    }
    const QByteArrayView bytes(data, length);
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes);
    // A line that is not valid UTF-8 is taken as Windows-1252, as the profile
    // service of a Western Windows system reads it.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString result = utf8.decode(bytes);
    return utf8.hasError() ? FromCp1252(bytes) : result;
}

QByteArray IniDocument::encode(const QString &text) const
{
    if (m_encoding != Encoding::Utf8) {
        QByteArray result(text.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (m_encoding == Encoding::Utf16Be)
                qToBigEndian<quint16>(text[i].unicode(), result.data() + 2 * i);
            else
                qToLittleEndian<quint16>(text[i].unicode(), result.data() + 2 * i);
        }
        return result;
    }
    return text.toUtf8();
}

IniDocument::Place IniDocument::locate(const QString &section, const QString &key) const
{
    const QString sectionName = Trimmed(OneLine(section));
    const QString keyName = Trimmed(OneLine(key));
    Place place;
    bool inSection = false;
    Line line;
    for (qsizetype pos = m_bodyStart; lineAt(pos, &line); pos = line.next) {
        const char16_t first = firstChar(line);
        place.anyLine = true;
        place.lastLine = line;
        place.lastLineBlank = first == 0;
        if (first == 0)
            continue;
        // Only header lines and the lines of the wanted section are decoded.
        if (first != u'[' && !inSection)
            continue;
        const QString content = Trimmed(decode(line));
        if (const auto header = HeaderName(content)) {
            if (inSection)
                return place; // the section ended without the key
            if (SameName(*header, sectionName)) {
                place.sectionFound = inSection = true;
                place.lastFilled = line;
            }
            continue;
        }
        if (!inSection)
            continue;
        place.lastFilled = line;
        const qsizetype equals = content.indexOf(u'=');
        if (equals >= 0 && SameName(Trimmed(content.left(equals)), keyName)) {
            place.keyFound = true;
            place.key = line;
            place.keyName = Trimmed(content.left(equals));
            place.rawValue = Trimmed(content.mid(equals + 1));
            return place;
        }
    }
    return place;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const Place place = locate(section, key);
    if (!place.keyFound)
        return std::nullopt;
    return Unquoted(place.rawValue);
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString keyName = Trimmed(OneLine(key));
    const QString entry = QLatin1Char('=') + OneLine(value);
    const Place place = locate(section, key);

    if (place.keyFound) {
        // Rewritten in place, keeping the key's spelling and the line ending.
        m_bytes.replace(place.key.start, place.key.end - place.key.start,
                        encode(place.keyName + entry));
        m_lastLf = lastUnit(u'\n');
        return;
    }

    QByteArray added;
    qsizetype at = 0;
    if (place.sectionFound) {
        // After the section's last non-blank line, so a blank line before the
        // next section stays where it is.
        at = place.lastFilled.next;
        if (place.lastFilled.next == place.lastFilled.end)
            added += m_newline; // that line was the file's last and had no ending
        added += encode(keyName + entry) + m_newline;
    } else {
        at = m_bytes.size();
        if (place.anyLine && place.lastLine.next == place.lastLine.end)
            added += m_newline;
        if (place.anyLine && !place.lastLineBlank)
            added += m_newline;
        added += encode(QLatin1Char('[') + Trimmed(OneLine(section)) + QLatin1Char(']')) +
                 m_newline + encode(keyName + entry) + m_newline;
    }
    m_bytes.insert(at, added);
    m_lastLf = lastUnit(u'\n');
}
