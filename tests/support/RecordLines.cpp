/*
 * Builds the lines expected in a settings section by replaying a record's saved entries over the
 * lines already there; a first save is the same replay over none.
 */
#include "RecordLines.h"

#include <algorithm>

QStringList SavedLines(const NetworkRecord &record)
{
    return LinesAfterSave({}, record);
}

QStringList LinesAfterSave(const QStringList &before, const NetworkRecord &record)
{
    QStringList lines = before;
    for (const auto &[key, value] : EntriesOfSave(record)) {
        const QString line = key + QLatin1Char('=') + value;
        const auto at = std::find_if(lines.begin(), lines.end(), [&key = key](const QString &l) {
            // The "=" is part of the match, so a key that merely begins another key leaves that
            // line alone.
            return l.startsWith(key + QLatin1Char('='));
        });
        if (at != lines.end())
            *at = line;
        else
            lines << line;
    }
    return lines;
}

QString Joined(const QStringList &lines, const QString &eol)
{
    QString text;
    for (const QString &line : lines)
        text += line + eol;
    return text;
}
