#include "host/IniDocument.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");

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
    } else if (m_bytes.startsWith(kUtf8Bom)) {
        m_bodyStart = kUtf8Bom.size();
    }
    Line first;
    if (lineAt(m_bodyStart, &first) && first.next > first.end)
        m_newline = m_bytes.mid(first.end, first.next - first.end);
    else
        m_newline = encode(QStringLiteral("\n"));
}

bool IniDocument::lineAt(qsizetype pos, Line *line) const
{
    const qsizetype size = m_bytes.size();
    if (pos >= size)
        return false;
    const char *data = m_bytes.constData();
    line->start = pos;
    if (m_encoding == Encoding::Utf8) {
        const qsizetype lf = m_bytes.indexOf('\n', pos);
        if (lf < 0) {
            line->end = line->next = size;
            return true;
        }
        line->end = lf > pos && data[lf - 1] == '\r' ? lf - 1 : lf;
        line->next = lf + 1;
        return true;
    }
    // UTF-16LE: whole two-byte units only; an odd last byte stays in the text.
    qsizetype lf = pos;
    while (lf + 1 < size && !(data[lf] == '\n' && data[lf + 1] == 0))
        lf += 2;
    if (lf + 1 >= size) {
        line->end = line->next = size;
        return true;
    }
    line->end = lf - 2 >= pos && data[lf - 2] == '\r' && data[lf - 1] == 0 ? lf - 2 : lf;
    line->next = lf + 2;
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
        const char16_t u = qFromLittleEndian<quint16>(data + i);
        if (!IsBlank(u))
            return u ? u : char16_t(0xFFFF);
    }
    return line.end - line.start >= 1 && (line.end - line.start) % 2 ? char16_t(0xFFFF) : 0;
}

QString IniDocument::decode(const Line &line) const
{
    const char *data = m_bytes.constData() + line.start;
    const qsizetype length = line.end - line.start;
    if (m_encoding == Encoding::Utf16Le) {
        QString result(length / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < result.size(); ++i)
            result[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
        return result;
    }
    const QByteArrayView bytes(data, length);
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes);
    // A line that is not valid UTF-8 reads as Latin-1: no byte is lost.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString result = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : result;
}

QByteArray IniDocument::encode(const QString &text) const
{
    if (m_encoding == Encoding::Utf16Le) {
        QByteArray result(text.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            qToLittleEndian<quint16>(text[i].unicode(), result.data() + 2 * i);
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
}
