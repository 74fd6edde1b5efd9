#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A settings file held line by line, byte for byte, and read and changed by the
// rules of the Windows profile service, so files written by either side keep
// working on the other:
// - a header line starts with "[" and its name runs to the last "]" on the
//   line; other lines with "=" are key=value; lines without "=" (comments,
//   stray text) belong to no key;
// - names and values are trimmed, names match without regard to case, and the
//   first of two matching sections or keys wins;
// - a value in one pair of matching single or double quotes reads without them.
// Changing a value rewrites only that key's line (as key=value); a new key goes
// after the last non-blank line of its section and a new section at the end,
// after a blank line. Every other byte stays as it was, line endings included.
// The text is UTF-8 - a line that is not valid UTF-8 reads as Latin-1, as
// files written in a Western ANSI code page do - or UTF-16LE when the file
// starts with its byte-order mark.
class IniDocument
{
public:
    explicit IniDocument(const QByteArray &bytes = {});

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QByteArray toBytes() const;

private:
    enum class Encoding
    {
        Utf8,
        Utf16Le
    };
    enum class Kind
    {
        Other,
        Header,
        Entry
    };

    struct Line
    {
        QByteArray text;   // as in the file, without the line ending
        QByteArray ending; // as in the file; empty for a last line without one
        Kind kind = Kind::Other;
        bool blank = true;
        QString name;  // the section name of a header, the key of an entry
        QString value; // the raw (unquoted) value of an entry
    };

    void parse(const QByteArray &bytes);
    Line makeLine(QByteArray text, QByteArray ending) const;
    Line newLine(const QString &text) const;
    QString decode(const QByteArray &text) const;
    QByteArray encode(const QString &text) const;
    int findSection(const QString &name) const;
    int sectionEnd(int header) const;
    void insertLine(int index, const QString &text);

    Encoding m_encoding = Encoding::Utf8;
    QByteArray m_preamble; // a byte-order mark, kept as it was
    QByteArray m_newline;  // the ending new lines get: the file's first one
    std::vector<Line> m_lines;
};
