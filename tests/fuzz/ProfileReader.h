#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A settings file as the Windows profile service reads it, written apart from
// host/IniDocument so that the fuzz targets can hold the one against the other:
// - lines end at CR LF, LF or a lone CR, also where a file mixes them;
// - a line is trimmed; a header runs from "[" to the last "]";
// - a key runs to the first "=" (trailing blanks trimmed), its value follows
//   (leading blanks trimmed) and reads without one pair of matching quotes;
//   a line without "=" is a key with no value, which reads as missing;
// - names match without regard to the case of ASCII letters; the first of two
//   matching sections, and within it the first of two matching keys, wins.
// The text is UTF-16 after a UTF-16LE or UTF-16BE byte-order mark; otherwise
// each line is UTF-8 when it is valid UTF-8 and Windows-1252 when not, as the
// program has chosen to read Linux-made and Windows-made files alike.
class ProfileReader
{
public:
    struct Key
    {
        QString name;
        std::optional<QString> value; // nothing: a line without "="
        int line = 0;                 // its number among RawLines(), from 0
    };
    struct Section
    {
        std::optional<QString> name; // nothing: the lines before the first header
        std::vector<Key> keys;
    };

    explicit ProfileReader(const QByteArray &bytes);

    // What reading one key gives, as the service answers it.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // The section a read would use, if any.
    const Section *section(const QString &name) const;
    // Every section in file order, duplicates included.
    const std::vector<Section> &sections() const { return m_sections; }

    static bool SameName(const QString &a, const QString &b);
    static QString Trim(const QString &text);

private:
    void addLine(const QString &line);

    std::vector<Section> m_sections;
    int m_lines = 0;
};

// The text of the file in the units lines are split in: UTF-16 code units
// after a UTF-16 byte-order mark, otherwise one unit per byte (Latin-1).
QString LineUnits(const QByteArray &bytes);

// The file's lines as ProfileReader splits them, each with its line end, in
// the units of LineUnits().
QStringList RawLines(const QByteArray &bytes);

// The same lines as text: UTF-16 as it is, other lines decoded as
// ProfileReader decodes them, each followed by its line end.
QStringList TextLines(const QByteArray &bytes);

// Whether the file starts with a UTF-16 byte-order mark.
bool IsUtf16(const QByteArray &bytes);

// Whether the file mixes a CR that no LF follows with LFs: the line ends the
// program's reader takes apart wrongly today (see known-faults).
bool HasLoneCrAndLf(const QByteArray &bytes);
