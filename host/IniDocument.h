#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A settings file held byte for byte, and read and changed by the rules of
// the Windows profile service, so files written by either side keep working
// on the other:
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
//
// The file is scanned afresh for each question rather than split into line
// objects, so even a huge file of short lines costs little memory: only the
// header lines and the lines of the section asked for are decoded.
class IniDocument
{
public:
    explicit IniDocument(QByteArray bytes = {});

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QByteArray toBytes() const { return m_bytes; }

private:
    enum class Encoding
    {
        Utf8,
        Utf16Le
    };

    // One line: its text runs from start to end, its ending to next.
    struct Line
    {
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype next = 0;
    };

    // Where a section and a key are, or where they would go.
    struct Place
    {
        bool sectionFound = false;
        bool keyFound = false;
        Line key;        // the key's line
        QString keyName; // as the file spells it
        QString rawValue;
        Line lastFilled; // the section's last non-blank line (its header at least)
        Line lastLine;   // the file's last line
        bool anyLine = false;
        bool lastLineBlank = true;
    };

    bool lineAt(qsizetype pos, Line *line) const;
    char16_t firstChar(const Line &line) const;
    QString decode(const Line &line) const;
    QByteArray encode(const QString &text) const;
    Place locate(const QString &section, const QString &key) const;

    QByteArray m_bytes;
    Encoding m_encoding = Encoding::Utf8;
    qsizetype m_bodyStart = 0; // after a byte-order mark
    QByteArray m_newline;      // the ending new lines get: the file's first one
};
