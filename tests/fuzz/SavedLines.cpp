/*
 * Works out which lines a save may rewrite and checks that the others survive, by walking both
 * files' lines once in order and skipping lines the save added.
 */
#include "SavedLines.h"

QList<int> RecordKeyLines(const ProfileReader &file, const QString &section, const QStringList &keys)
{
    QList<int> lines;
    for (const QString &key : keys) {
        const ProfileReader::Section *s = file.section(section);
        for (const ProfileReader::Key &k : s ? s->keys : std::vector<ProfileReader::Key>()) {
            if (ProfileReader::SameName(k.name, key)) {
                lines << k.line;
                break;
            }
        }
    }
    return lines;
}

bool KeepsOtherLines(const QByteArray &file, const QByteArray &saved, const QList<int> &rewritten)
{
    const bool converted = IsUtf16(file) != IsUtf16(saved);
    // Raw units can't be compared when only one side is UTF-16, so both sides are then compared as
    // decoded text.
    const QStringList before = converted ? TextLines(file) : RawLines(file);
    const QStringList after = converted ? TextLines(saved) : RawLines(saved);
    qsizetype next = 0;
    for (int i = 0; i < before.size(); ++i) {
        if (rewritten.contains(i))
            continue;
        const QString &line = before[i];
        const bool last = i == before.size() - 1;
        const auto same = [&](const QString &candidate) {
            if (candidate == line)
                return true;
            if (!last || !candidate.startsWith(line))
                return false;
            const QString added = candidate.mid(line.size());
            // An LF may follow "a" or "a\r"; a CR or CR LF may follow only a line that had no end.
            return added == u"\n" || (!line.endsWith(u'\r') && !line.endsWith(u'\n') &&
                                      (added == u"\r" || added == u"\r\n"));
        };
        // Taking the earliest match leaves the most lines for those still to come; running out
        // means a line was lost, changed or moved.
        while (next < after.size() && !same(after[next]))
            ++next;
        if (next == after.size())
            return false;
        ++next;
    }
    return true;
}
