// The settings file's reader and editor (host/IniDocument) against the
// profile service's reading (ProfileReader).
//
// Input: SSID bytes, a zero byte, the HostStr value, a zero byte, then the
// file; with fewer than two zero bytes it is all file, for network "Lab".
// Properties:
// - every key of the file reads as the profile service reads it;
// - saving a record (every key of one network, as the settings dialog
//   saves them) changes no other section's keys as the service reads them;
// - the saved record reads back, by the service and by the program;
// - every line but the record's own keys keeps its bytes, line end included
//   (the file's last line may gain one);
// - nothing is read past the input (AddressSanitizer).
#include "FuzzCheck.h"
#include "ProfileReader.h"
#include "SavedLines.h"

#include "host/IniDocument.h"
#include "host/NetworkRecord.h"
#include "host/SsidSection.h"
#include "host/SsidText.h"

#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Record = std::vector<std::pair<QString, QString>>;

// The record's keys in the order the settings dialog saves them, every one
// written, with values that vary with the input. HostStr must read back as
// written: no blanks at its ends, no line break, not wrapped in quotes.
Record RecordFor(const QByteArray &input, const QString &host)
{
    const uint n = uint(input.size());
    NetworkRecord saved;
    saved.comPort = int(1 + n % 99);
    saved.host = host;
    saved.port = int(1 + (n * 7919u) % 65535u);
    saved.active = n % 2 ? aiWiFi : aiSerial;
    saved.autoscan = n / 2 % 2;
    saved.arvik60 = n / 4 % 2;
    saved.protocol = int(n / 8 % 3) - 1;
    Record record;
    for (const auto &[key, value] : EntriesOfSave(saved))
        record.emplace_back(key, value);
    return record;
}

QStringList RecordKeys(const Record &record)
{
    QStringList keys;
    for (const auto &[key, value] : record)
        keys << key;
    return keys;
}

bool ReadsBackAsWritten(const QString &value)
{
    if (value.isEmpty() || ProfileReader::Trim(value) != value)
        return false;
    for (const QChar c : value) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return false;
    }
    return !(value.size() >= 2 && value.front() == value.back() &&
             (value.front() == u'"' || value.front() == u'\''));
}

// Names the program matches where the service does not: Qt's case folding
// goes beyond ASCII letters ("é" meets "É", the Kelvin sign meets "k").
bool WiderCaseMatch(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0 && !ProfileReader::SameName(a, b);
}

bool ShowsUnicodeCaseFault(const ProfileReader &file, const QString &section, const Record &record)
{
    for (const ProfileReader::Section &s : file.sections()) {
        if (s.name && WiderCaseMatch(ProfileReader::Trim(section), *s.name))
            return true;
        for (const ProfileReader::Key &k : s.keys) {
            for (const auto &[key, value] : record) {
                if (WiderCaseMatch(key, k.name))
                    return true;
            }
        }
    }
    return false;
}

// A line without "=" naming one of the record's keys in its section: the
// service takes it for that key, the program passes over it.
bool ShowsBareKeyFault(const ProfileReader &file, const QString &section, const Record &record)
{
    const ProfileReader::Section *s = file.section(section);
    if (!s)
        return false;
    for (const ProfileReader::Key &k : s->keys) {
        for (const auto &[key, value] : record) {
            if (!k.value && ProfileReader::SameName(k.name, key))
                return true;
        }
    }
    return false;
}

// Whether the key the service finds is a line without "=".
bool IsBareKey(const ProfileReader &file, const QString &section, const QString &key)
{
    const ProfileReader::Section *s = file.section(section);
    for (const ProfileReader::Key &k : s ? s->keys : std::vector<ProfileReader::Key>()) {
        if (ProfileReader::SameName(k.name, key))
            return !k.value;
    }
    return false;
}

// A UTF-16 file of an odd number of bytes: what the program adds at its end
// starts in the middle of a code unit.
bool ShowsOddUtf16Fault(const QByteArray &bytes)
{
    return IsUtf16(bytes) && bytes.size() % 2;
}

// New lines end as the file's first line does; a lone CR written before an
// empty LF line makes one CR LF of the two, and that blank line is gone.
bool ShowsCrNewlineFault(const QByteArray &bytes)
{
    const QStringList lines = RawLines(bytes);
    return !lines.isEmpty() && lines.front().endsWith(u'\r') &&
           lines.contains(QStringLiteral("\n"));
}

// Every section but the saved one, as the service reads it: the first of
// each name, with the first of each of its keys.
QStringList OtherSections(const ProfileReader &file, const QString &saved)
{
    QStringList lines;
    QStringList seen;
    for (const ProfileReader::Section &s : file.sections()) {
        const QString name = s.name ? *s.name : QStringLiteral("<before any header>");
        if (s.name && ProfileReader::SameName(*s.name, ProfileReader::Trim(saved)))
            continue;
        bool duplicate = false;
        for (const QString &other : seen)
            duplicate = duplicate || (s.name && ProfileReader::SameName(other, *s.name));
        if (duplicate)
            continue;
        seen << name;
        lines << QLatin1Char('[') + name + QLatin1Char(']');
        QStringList keys;
        for (const ProfileReader::Key &k : s.keys) {
            bool shadowed = false;
            for (const QString &key : keys)
                shadowed = shadowed || ProfileReader::SameName(key, k.name);
            if (shadowed)
                continue;
            keys << k.name;
            lines << k.name +
                         (k.value ? QLatin1Char('=') + *k.value : QStringLiteral(" (no value)"));
        }
    }
    return lines;
}

QString Context(const QByteArray &before, const QByteArray &after, const QString &section)
{
    return QStringLiteral("section %1\nfile  %2\nsaved %3")
        .arg(Shown(section), Shown(before), Shown(after));
}

// Every key of the file reads in the program as the service reads it. Names
// holding a zero character cannot be asked for (the service takes C strings,
// the program escapes such SSIDs).
void CheckReadsAlike(const QByteArray &bytes, const ProfileReader &service, const QByteArray &file,
                     const QByteArray &saved, const QString &section)
{
    const IniDocument program(bytes);
    for (const ProfileReader::Section &s : service.sections()) {
        if (!s.name || s.name->contains(QChar(0)))
            continue;
        for (const ProfileReader::Key &k : s.keys) {
            if (k.name.contains(QChar(0)))
                continue;
            const auto ours = program.value(*s.name, k.name);
            const auto theirs = service.value(*s.name, k.name);
            if (KnownFault("bare-key") && !theirs && IsBareKey(service, *s.name, k.name))
                continue;
            FUZZ_CHECK(ours == theirs, "a key reads as the profile service reads it",
                       QStringLiteral("[%1] %2: ours %3, the service's %4\n")
                               .arg(Shown(*s.name), Shown(k.name),
                                    ours ? Shown(*ours) : QStringLiteral("missing"),
                                    theirs ? Shown(*theirs) : QStringLiteral("missing")) +
                           Context(file, saved, section));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QString section = QStringLiteral("Lab");
    QString host = QStringLiteral("127.0.0.1");
    QByteArray file = input;
    const qsizetype first = input.indexOf('\0');
    const qsizetype second = first < 0 ? -1 : input.indexOf('\0', first + 1);
    if (second >= 0) {
        const QByteArray ssid = input.left(first);
        if (ssid.isEmpty() || ssid.size() > 32)
            return -1;
        section = SectionNameForSsid(SsidFromBytes(ssid));
        if (ProfileReader::Trim(section).isEmpty())
            return -1;
        const QString typed = QString::fromUtf8(input.mid(first + 1, second - first - 1));
        if (!typed.isEmpty())
            host = typed;
        file = input.mid(second + 1);
    }
    if (!ReadsBackAsWritten(host))
        return -1;
    const Record record = RecordFor(input, host);

    const ProfileReader before(file);
    IniDocument document(file);
    for (const auto &[key, value] : record)
        document.setValue(section, key, value);
    const QByteArray saved = document.toBytes();
    const ProfileReader after(saved);

    if (KnownFault("lone-cr") && (HasLoneCrAndLf(file) || HasLoneCrAndLf(saved)))
        return 0;
    if (KnownFault("unicode-case") && ShowsUnicodeCaseFault(before, section, record))
        return 0;
    if (KnownFault("bare-key") && ShowsBareKeyFault(before, section, record))
        return 0;
    if (KnownFault("odd-utf16") && ShowsOddUtf16Fault(file))
        return 0;
    if (KnownFault("cr-newline") && ShowsCrNewlineFault(file))
        return 0;

    // Every key reads as the service reads it, before the save and after.
    CheckReadsAlike(file, before, file, saved, section);
    CheckReadsAlike(saved, after, file, saved, section);

    FUZZ_CHECK(KeepsOtherLines(file, saved, RecordKeyLines(before, section, RecordKeys(record))),
               "every line but the record's keys keeps its bytes", Context(file, saved, section));

    // No other section changes.
    const QStringList othersBefore = OtherSections(before, section);
    const QStringList othersAfter = OtherSections(after, section);
    FUZZ_CHECK(
        othersBefore == othersAfter, "saving changes no other section",
        QStringLiteral("before:\n%1\nafter:\n%2\n")
                .arg(othersBefore.join(QLatin1Char('\n')), othersAfter.join(QLatin1Char('\n'))) +
            Context(file, saved, section));

    // The record reads back, by the service and by the program, from the
    // document and from the saved bytes read afresh.
    const IniDocument reread(saved);
    for (const auto &[key, value] : record) {
        const auto service = after.value(section, key);
        FUZZ_CHECK(service == value, "the saved record reads back by the profile service",
                   QStringLiteral("%1: %2\n")
                           .arg(key, service ? Shown(*service) : QStringLiteral("missing")) +
                       Context(file, saved, section));
        FUZZ_CHECK(document.value(section, key) == value && reread.value(section, key) == value,
                   "the saved record reads back by the program",
                   key + QLatin1Char('\n') + Context(file, saved, section));
    }
    return 0;
}
