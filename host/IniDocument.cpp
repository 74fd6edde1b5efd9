#include "host/IniDocument.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");

bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

QString Trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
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

} // namespace

IniDocument::IniDocument(const QByteArray &bytes)
{
    parse(bytes);
}

void IniDocument::parse(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf16LeBom)) {
        m_encoding = Encoding::Utf16Le;
        m_preamble = kUtf16LeBom;
    } else if (bytes.startsWith(kUtf8Bom)) {
        m_preamble = kUtf8Bom;
    }
    const qsizetype unit = m_encoding == Encoding::Utf16Le ? 2 : 1;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    // Whether the character at i is the given ASCII one.
    const auto isChar = [&](qsizetype i, char c) {
        return unit == 1 ? data[i] == c : (data[i] == c && data[i + 1] == 0);
    };

    qsizetype pos = m_preamble.size();
    while (pos < size) {
        qsizetype lf = pos;
        if (unit == 1) {
            lf = bytes.indexOf('\n', pos);
            if (lf < 0)
                lf = size;
        } else {
            while (lf + unit <= size && !isChar(lf, '\n'))
                lf += unit;
        }
        if (lf + unit > size) {
            m_lines.push_back(makeLine(bytes.mid(pos), {}));
            break;
        }
        qsizetype textEnd = lf;
        if (textEnd - unit >= pos && isChar(textEnd - unit, '\r'))
            textEnd -= unit;
        m_lines.push_back(
            makeLine(bytes.mid(pos, textEnd - pos), bytes.mid(textEnd, lf + unit - textEnd)));
        if (m_newline.isEmpty())
            m_newline = m_lines.back().ending;
        pos = lf + unit;
    }
    if (m_newline.isEmpty())
        m_newline = encode(QStringLiteral("\n"));
}

IniDocument::Line IniDocument::makeLine(QByteArray text, QByteArray ending) const
{
    Line line;
    line.text = std::move(text);
    line.ending = std::move(ending);
    const QString content = Trimmed(decode(line.text));
    line.blank = content.isEmpty();
    const qsizetype close = content.lastIndexOf(u']');
    if (content.startsWith(u'[') && close > 0) {
        line.kind = Kind::Header;
        line.name = Trimmed(content.mid(1, close - 1));
        return line;
    }
    const qsizetype equals = content.indexOf(u'=');
    if (equals >= 0) {
        line.kind = Kind::Entry;
        line.name = Trimmed(content.left(equals));
        line.value = Trimmed(content.mid(equals + 1));
    }
    return line;
}

QString IniDocument::decode(const QByteArray &text) const
{
    if (m_encoding == Encoding::Utf16Le) {
        QString result;
        result.reserve(text.size() / 2);
        for (qsizetype i = 0; i + 1 < text.size(); i += 2)
            result.append(QChar(qFromLittleEndian<quint16>(text.constData() + i)));
        return result;
    }
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString result = utf8.decode(text);
    return utf8.hasError() ? QString::fromLatin1(text) : result;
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

IniDocument::Line IniDocument::newLine(const QString &text) const
{
    return makeLine(encode(text), m_newline);
}

int IniDocument::findSection(const QString &name) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Header && SameName(m_lines[i].name, name))
            return int(i);
    }
    return -1;
}

int IniDocument::sectionEnd(int header) const
{
    size_t i = size_t(header) + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Header)
        ++i;
    return int(i);
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const QString sectionName = Trimmed(OneLine(section));
    const QString keyName = Trimmed(OneLine(key));
    const int header = findSection(sectionName);
    if (header < 0)
        return std::nullopt;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line &line = m_lines[size_t(i)];
        if (line.kind == Kind::Entry && SameName(line.name, keyName))
            return Unquoted(line.value);
    }
    return std::nullopt;
}

void IniDocument::insertLine(int index, const QString &text)
{
    // The line before a new one must end, even if it was the file's last.
    if (index > 0 && m_lines[size_t(index - 1)].ending.isEmpty())
        m_lines[size_t(index - 1)].ending = m_newline;
    m_lines.insert(m_lines.begin() + index, newLine(text));
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = Trimmed(OneLine(section));
    const QString keyName = Trimmed(OneLine(key));
    const QString entry = QLatin1Char('=') + OneLine(value);

    const int header = findSection(sectionName);
    if (header < 0) {
        if (!m_lines.empty() && !m_lines.back().blank)
            insertLine(int(m_lines.size()), QString());
        insertLine(int(m_lines.size()), QLatin1Char('[') + sectionName + QLatin1Char(']'));
        insertLine(int(m_lines.size()), keyName + entry);
        return;
    }

    const int end = sectionEnd(header);
    int lastFilled = header;
    for (int i = header + 1; i < end; ++i) {
        Line &line = m_lines[size_t(i)];
        if (line.kind == Kind::Entry && SameName(line.name, keyName)) {
            // Rewritten in place, keeping the key's spelling and the line ending.
            Line replaced = makeLine(encode(line.name + entry), line.ending);
            line = std::move(replaced);
            return;
        }
        if (!line.blank)
            lastFilled = i;
    }
    insertLine(lastFilled + 1, keyName + entry);
}

QByteArray IniDocument::toBytes() const
{
    QByteArray result = m_preamble;
    for (const Line &line : m_lines)
        result += line.text + line.ending;
    return result;
}
