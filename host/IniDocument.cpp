#include "host/IniDocument.h"

#include <QScopeGuard>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <iterator>
#include <optional>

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

// The Windows-1252 bytes of a text, or nothing when a character has none.
std::optional<QByteArray> ToCp1252(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes[i] = char(u);
            continue;
        }
        const char16_t *found = std::find(std::begin(kCp1252High), std::end(kCp1252High), u);
        if (found == std::end(kCp1252High))
            return std::nullopt;
        bytes[i] = char(0x80 + (found - std::begin(kCp1252High)));
    }
    return bytes;
}

bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

bool IsUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes); // decodes only when converted
    return !utf8.hasError();
}

QString Trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IniDocument::IsBlank(text[begin].unicode()))
        ++begin;
    while (end > begin && IniDocument::IsBlank(text[end - 1].unicode()))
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

// As the profile service compares names: A-Z and a-z alike, every other
// character only itself, so "é" and "É" stay two networks.
bool SameName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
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

bool IniDocument::IsBlank(char16_t u)
{
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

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
    Line first;
    if (lineAt(m_bodyStart, &first) && first.next > first.end)
        m_newline = m_bytes.mid(first.end, first.next - first.end);
    else
        m_newline = *encode(QStringLiteral("\n"));
    if (m_encoding == Encoding::Utf8 && m_bodyStart == 0) {
        // Windows writes its code page: a file that is not UTF-8, or one of
        // plain ASCII with Windows line ends, is taken as written there.
        const bool ascii = IsAscii(m_bytes);
        if ((!ascii && !IsUtf8(m_bytes)) || (ascii && m_newline == "\r\n"))
            m_encoding = Encoding::Cp1252;
    }
}

char16_t IniDocument::unitAt(qsizetype pos) const
{
    const char *data = m_bytes.constData() + pos;
    return m_encoding == Encoding::Utf16Be ? qFromBigEndian<quint16>(data)
                                           : qFromLittleEndian<quint16>(data);
}

qsizetype IniDocument::unitSize() const
{
    return m_encoding == Encoding::Utf16Le || m_encoding == Encoding::Utf16Be ? 2 : 1;
}

bool IniDocument::lineAt(qsizetype pos, Line *line) const
{
    const qsizetype size = m_bytes.size();
    if (pos >= size)
        return false;
    line->start = pos;
    // As the profile service reads: a line ends at CR LF, LF or a lone CR,
    // whatever the other lines use.
    const qsizetype unit = unitSize();
    const char *data = m_bytes.constData();
    const auto at = [&](qsizetype i) { return unit == 1 ? char16_t(uchar(data[i])) : unitAt(i); };
    for (qsizetype i = pos; i + unit <= size; i += unit) {
        const char16_t u = at(i);
        if (u != u'\n' && u != u'\r')
            continue;
        line->end = i;
        line->next = i + unit;
        if (u == u'\r' && line->next + unit <= size && at(line->next) == u'\n')
            line->next += unit;
        return true;
    }
    line->end = line->next = size; // an odd last byte of UTF-16 stays with its line
    return true;
}

char16_t IniDocument::firstChar(const Line &line) const
{
    // Blanks are ASCII, so this needs no decoding; 0 means a blank line.
    const char *data = m_bytes.constData();
    if (unitSize() == 1) {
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
    if (unitSize() == 2) {
        QString result(length / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < result.size(); ++i)
            result[i] = QChar(unitAt(line.start + 2 * i));
        return result;
    }
    const QByteArrayView bytes(data, length);
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    // Line by line, whatever the file as a whole is: a line that is not valid
    // UTF-8 is taken as Windows-1252, as the profile service of a Western
    // Windows system reads it, so files that mix both still read.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString result = utf8.decode(bytes);
    return utf8.hasError() ? FromCp1252(bytes) : result;
}

std::optional<QByteArray> IniDocument::encode(const QString &text) const
{
    switch (m_encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Cp1252: {
        // Only what reads back as written: Windows-1252 bytes that are also
        // valid UTF-8 would read as another text.
        std::optional<QByteArray> bytes = ToCp1252(text);
        if (bytes && !IsAscii(*bytes) && IsUtf8(*bytes))
            return std::nullopt;
        return bytes;
    }
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        break;
    }
    QByteArray result(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (m_encoding == Encoding::Utf16Be)
            qToBigEndian<quint16>(text[i].unicode(), result.data() + 2 * i);
        else
            qToLittleEndian<quint16>(text[i].unicode(), result.data() + 2 * i);
    }
    return result;
}

void IniDocument::convertToUtf16Le()
{
    QByteArray converted = kUtf16LeBom;
    Line line;
    for (qsizetype pos = m_bodyStart; lineAt(pos, &line); pos = line.next) {
        const QString text =
            decode(line) + QString::fromLatin1(m_bytes.mid(line.end, line.next - line.end));
        for (const QChar c : text) {
            converted.append(char(c.unicode() & 0xFF));
            converted.append(char(c.unicode() >> 8));
        }
    }
    m_bytes = converted;
    m_encoding = Encoding::Utf16Le;
    m_bodyStart = kUtf16LeBom.size();
    const QByteArray newline = m_newline;
    m_newline.clear();
    for (const char c : newline)
        m_newline.append(c).append('\0');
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
        // A line without "=" is the key with no value, as the profile service
        // sees it: it reads as missing, and a write fills that line.
        const qsizetype equals = content.indexOf(u'=');
        const QString name = Trimmed(equals >= 0 ? content.left(equals) : content);
        if (SameName(name, keyName)) {
            place.keyFound = true;
            place.hasValue = equals >= 0;
            place.key = line;
            place.keyName = name;
            if (equals >= 0)
                place.rawValue = Trimmed(content.mid(equals + 1));
            return place;
        }
    }
    return place;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const Place place = locate(section, key);
    if (!place.keyFound || !place.hasValue)
        return std::nullopt;
    return Unquoted(place.rawValue);
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString keyName = Trimmed(OneLine(key));
    const QString entry = QLatin1Char('=') + OneLine(value);
    const QString header = QLatin1Char('[') + Trimmed(OneLine(section)) + QLatin1Char(']');
    // A stray last byte of a UTF-16 file is set aside and stays last, so that
    // what is written starts on a whole code unit.
    QByteArray stray;
    if ((m_bytes.size() - m_bodyStart) % unitSize() != 0) {
        stray = m_bytes.right(1);
        m_bytes.chop(1);
    }
    const auto keepStray = qScopeGuard([this, &stray] { m_bytes.append(stray); });
    Place place = locate(section, key);

    // A file in Windows' code page that cannot hold a name or value becomes
    // UTF-16 (with its byte-order mark), which Windows reads as Unicode: no
    // character is lost or turned into another network's name.
    const QString keyLine = (place.keyFound ? place.keyName : keyName) + entry;
    if (!encode(keyLine) || (!place.sectionFound && !encode(header))) {
        convertToUtf16Le();
        place = locate(section, key);
    }

    if (place.keyFound) {
        // Rewritten in place, keeping the key's spelling and the line ending.
        m_bytes.replace(place.key.start, place.key.end - place.key.start, *encode(keyLine));
        return;
    }
    insertKeyLine(place, header, keyLine);
}

void IniDocument::insertKeyLine(const Place &place, const QString &header, const QString &keyLine)
{
    QByteArray added;
    qsizetype at = 0;
    if (place.sectionFound) {
        // After the section's last non-blank line, so a blank line before the
        // next section stays where it is.
        at = place.lastFilled.next;
        if (place.lastFilled.next == place.lastFilled.end)
            added += m_newline; // that line was the file's last and had no ending
        added += *encode(keyLine) + m_newline;
        // A lone CR written just before an LF would join it into one ending
        // and swallow the line that LF ends: end the new line with CR LF then.
        if (added.endsWith(*encode(QStringLiteral("\r"))) && at + unitSize() <= m_bytes.size() &&
            m_bytes.mid(at, unitSize()) == *encode(QStringLiteral("\n")))
            added += *encode(QStringLiteral("\n"));
    } else {
        at = m_bytes.size();
        if (place.anyLine && place.lastLine.next == place.lastLine.end)
            added += m_newline;
        if (place.anyLine && !place.lastLineBlank)
            added += m_newline;
        added += *encode(header) + m_newline + *encode(keyLine) + m_newline;
    }
    m_bytes.insert(at, added);
}
