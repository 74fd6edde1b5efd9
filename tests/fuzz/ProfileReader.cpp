/*
 * Splits a settings file's bytes into lines, decodes them and sorts them into sections and keys
 * for lookup. The constructor does all the parsing: SplitLines hands each line to addLine, which
 * opens a section or appends a key to the last one, and the lookups then only read. RawLines
 * splits the same bytes a second way, keeping the line ends, and must count lines exactly as
 * SplitLines does, because a key's line number serves as an index into its result.
 */
#include "ProfileReader.h"

#include <QStringDecoder>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five it leaves unused map to the
// control characters of the same number.
const char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeEightBitLine(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the line's end an error instead of something kept for
    // a next call; ConvertInitialBom keeps a mark at the line's start as U+FEFF instead of
    // dropping it.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // One invalid sequence sends the whole line here: the bytes 63 61 66 E9 end in an unfinished
    // sequence and become "café".
    QString cp1252;
    for (const char c : bytes) {
        const uchar b = uchar(c);
        cp1252 += QChar(b >= 0x80 && b < 0xA0 ? kCp1252[b - 0x80] : char16_t(b));
    }
    return cp1252;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\n';
}

char16_t Folded(char16_t u)
{
    return u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u;
}

// Splits at CR LF, LF or a lone CR and hands each line on.
template <typename Text, typename Emit> void SplitLines(const Text &text, Emit emit)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        emit(text.mid(start, i - start));
        // Takes CR LF as one end; otherwise the LF would give an extra empty line and shift the
        // numbers of the lines after it.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        emit(text.mid(start));
}

} // namespace

QString ProfileReader::Trim(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool ProfileReader::SameName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (Folded(a[i].unicode()) != Folded(b[i].unicode()))
            return false;
    }
    return true;
}

QString LineUnits(const QByteArray &bytes)
{
    const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
    if (!le && !be)
        return QString::fromLatin1(bytes);
    QString units;
    // Starts after the two-byte mark; an odd last byte is dropped.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
        const uchar a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
        units += QChar(be ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
    }
    return units;
}

QStringList RawLines(const QByteArray &bytes)
{
    // A UTF-8 byte-order mark is no part of the first line.
    const QString units = LineUnits(bytes).mid(bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (units[i] != u'\r' && units[i] != u'\n')
            continue;
        if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
            ++i;
        lines << units.mid(start, i + 1 - start);
        start = i + 1;
    }
    if (start < units.size())
        lines << units.mid(start);
    return lines;
}

bool IsUtf16(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QStringList TextLines(const QByteArray &bytes)
{
    const QStringList raw = RawLines(bytes);
    if (IsUtf16(bytes))
        return raw;
    QStringList lines;
    for (const QString &line : raw) {
        qsizetype end = line.size();
        while (end > 0 && (line[end - 1] == u'\r' || line[end - 1] == u'\n'))
            --end;
        // RawLines gave one unit per byte, so toLatin1 restores the exact bytes for decoding.
        lines << DecodeEightBitLine(line.left(end).toLatin1()) + line.mid(end);
    }
    return lines;
}

bool HasLoneCrAndLf(const QByteArray &bytes)
{
    const QString units = LineUnits(bytes);
    if (!units.contains(u'\n'))
        return false;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (units[i] == u'\r' && (i + 1 == units.size() || units[i + 1] != u'\n'))
            return true;
    }
    return false;
}

ProfileReader::ProfileReader(const QByteArray &bytes)
{
    if (IsUtf16(bytes)) {
        SplitLines(LineUnits(bytes), [this](const QString &line) { addLine(line); });
        return;
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    SplitLines(body, [this](const QByteArray &line) { addLine(DecodeEightBitLine(line)); });
}

void ProfileReader::addLine(const QString &raw)
{
    // Blank lines and headers are counted too, which keeps the number equal to the index in
    // RawLines.
    const int number = m_lines++;
    const QString line = Trim(raw);
    if (line.isEmpty())
        return;
    // The last bracket ends the name, so "[a]b]c" names "a]b"; a line with no "]" falls through
    // and is read as a key.
    const qsizetype close = line.lastIndexOf(u']');
    if (line.startsWith(u'[') && close > 0) {
        m_sections.push_back({Trim(line.mid(1, close - 1)), {}});
        return;
    }
    if (m_sections.empty())
        m_sections.push_back({std::nullopt, {}});
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
        m_sections.back().keys.push_back({line, std::nullopt, number});
        return;
    }
    QString value = Trim(line.mid(equals + 1));
    // Needs two characters, so a lone quote stays as the value. Trimming came first, so blanks
    // inside the quotes survive, and a second pair further in is kept.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        value = value.mid(1, value.size() - 2);
    m_sections.back().keys.push_back({Trim(line.left(equals)), value, number});
}

const ProfileReader::Section *ProfileReader::section(const QString &name) const
{
    const QString wanted = Trim(name);
    // The nameless section is passed over, so keys before the first header can't be looked up by
    // name.
    for (const Section &s : m_sections) {
        if (s.name && SameName(*s.name, wanted))
            return &s;
    }
    return nullptr;
}

std::optional<QString> ProfileReader::value(const QString &sectionName, const QString &key) const
{
    const Section *s = section(sectionName);
    if (!s)
        return std::nullopt;
    const QString wanted = Trim(key);
    for (const Key &k : s->keys) {
        // A line without "=" returns nothing here and hides a later line that gives the same key a
        // value.
        if (SameName(k.name, wanted))
            return k.value;
    }
    return std::nullopt;
}
