#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A settings file held byte for byte, and read and changed by the rules of
// the Windows profile service, so files written by either side keep working
// on the other:
// - lines end at CR LF, LF or a lone CR, also in a file that mixes them;
// - a header line starts with "[" and its name runs to the last "]" on the
//   line; other lines with "=" are key=value; a line without "=" is a key
//   with no value, which reads as missing and which a write of that key fills;
// - names and values are trimmed, names match without regard to the case of
//   A-Z (other letters match only themselves), and the first of two matching
//   sections or keys wins;
// - a value in one pair of matching single or double quotes reads without them.
// Changing a value rewrites only that key's line (as key=value); a new key goes
// after the last non-blank line of its section and a new section at the end,
// after a blank line, both with the file's first line ending. Every other byte
// stays as it was.
//
// Encodings: a file starting with a UTF-16LE or UTF-16BE byte-order mark is
// UTF-16 and stays so. Otherwise each line is read as UTF-8, or as
// Windows-1252 (the code page Western Windows systems write) when it is not
// valid UTF-8. New text is written in the file's own encoding: Windows-1252
// for a file that is not UTF-8, or that holds only ASCII and ends its lines
// with CR LF (both as written on Windows); UTF-8 for every other file and for
// a new one. When a Windows-1252 file cannot hold a name or value, the whole
// file becomes UTF-16LE with a byte-order mark, which Windows also reads, so
// no character is lost and no name turns into another.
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

    // What the file trims from the ends of names and values.
    static bool IsBlank(char16_t u);

private:
    enum class Encoding
    {
        Utf8,
        Cp1252,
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
        bool hasValue = false; // false: a line with the key's name and no "="
        Line key;              // the key's line
        QString keyName;       // as the file spells it
        QString rawValue;
        Line lastFilled; // the section's last non-blank line (its header at least)
        Line lastLine;   // the file's last line
        bool anyLine = false;
        bool lastLineBlank = true;
    };

    bool lineAt(qsizetype pos, Line *line) const;
    qsizetype unitSize() const;
    char16_t unitAt(qsizetype pos) const; // UTF-16 only
    char16_t firstChar(const Line &line) const;
    QString decode(const Line &line) const;
    // Nothing when the file's encoding cannot hold the text as it is.
    std::optional<QByteArray> encode(const QString &text) const;
    void convertToUtf16Le();
    Place locate(const QString &section, const QString &key) const;
    // A new key line where place says it goes, under a new header when the
    // section is missing.
    void insertKeyLine(const Place &place, const QString &header, const QString &keyLine);

    QByteArray m_bytes;
    Encoding m_encoding = Encoding::Utf8;
    qsizetype m_bodyStart = 0; // after a byte-order mark
    QByteArray m_newline;      // the ending new lines get: the file's first one
};
