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
// Lines end at LF (a CR before it belongs to the ending); where no LF follows
// any more, a CR ends the line, so files with CR-only line ends read too.
// The text is UTF-16 when the file starts with a UTF-16LE or UTF-16BE
// byte-order mark, else UTF-8 - a line that is not valid UTF-8 reads as
// Windows-1252, the code page files written by Western Windows systems use.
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
        Utf16Le,
        Utf16Be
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
    char16_t unitAt(qsizetype pos) const; // UTF-16 only
    qsizetype findUnit(char16_t unit, qsizetype from) const;
    qsizetype lastUnit(char16_t unit) const;
    char16_t firstChar(const Line &line) const;
    QString decode(const Line &line) const;
    QByteArray encode(const QString &text) const;
    Place locate(const QString &section, const QString &key) const;

    QByteArray m_bytes;
    Encoding m_encoding = Encoding::Utf8;
    qsizetype m_bodyStart = 0; // after a byte-order mark
    QByteArray m_newline;      // the ending new lines get: the file's first one
    qsizetype m_lastLf = -1;   // where the last LF is; CRs end lines after it
};
