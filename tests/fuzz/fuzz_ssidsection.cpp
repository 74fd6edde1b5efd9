// The SSID-to-section naming (host/SsidSection, host/SsidText).
//
// Input: two SSIDs' bytes, the first byte saying how many of the rest belong
// to the first SSID (each at most 32 bytes, as SSIDs are).
// Properties:
// - the bytes survive: SsidBytes(SsidFromBytes(b)) == b;
// - a section name maps back to its SSID, and never breaks a line;
// - a section name survives the file: written as a header, the profile
//   service reads the same name back;
// - distinct SSIDs get distinct sections, also as the file matches names
//   (ignoring the case of ASCII letters): two records saved into one file stay
//   apart. SSIDs that differ only in the case of ASCII letters share a
//   section, as they do on Windows, and are left out.
#include "FuzzCheck.h"
#include "ProfileReader.h"

#include "host/IniDocument.h"
#include "host/SsidSection.h"
#include "host/SsidText.h"

#include <cstdint>

namespace {

// The SSID's section name, checked on its own.
QString CheckedSection(const QByteArray &bytes)
{
    const QString ssid = SsidFromBytes(bytes);
    FUZZ_CHECK(SsidBytes(ssid) == bytes, "SSID bytes survive the text",
               Shown(bytes) + QStringLiteral(" -> ") + Shown(SsidBytes(ssid)));
    SsidForDisplay(ssid);
    const QString section = SectionNameForSsid(ssid);
    if (!(KnownFault("ssid-bom") && bytes.startsWith("\xEF\xBB\xBF")))
        FUZZ_CHECK(SsidForSectionName(section) == ssid, "a section maps back to its SSID",
                   Shown(bytes) + QStringLiteral(" -> ") + Shown(section));
    for (const QChar c : section) {
        FUZZ_CHECK(c != u'\r' && c != u'\n' && c != u'\0', "a section never breaks a line",
                   Shown(section));
    }
    if (KnownFault("ssid-blanks") && ProfileReader::Trim(section) != section)
        return section;
    const ProfileReader file(QByteArray("[") + section.toUtf8() + "]\nComPort=1\n");
    const ProfileReader::Section *read = file.section(section);
    FUZZ_CHECK(read && read->name == section, "a section name survives the file",
               Shown(bytes) + QStringLiteral(" -> ") + Shown(section));
    return section;
}

bool OnlyAsciiCase(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0 &&
           ProfileReader::SameName(QString::fromLatin1(a), QString::fromLatin1(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return -1;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const qsizetype split = qMin(qsizetype(data[0] % 33), rest.size());
    const QByteArray a = rest.left(split), b = rest.mid(split);
    if (a.isEmpty() || b.isEmpty() || b.size() > 32)
        return -1;

    const QString sectionA = CheckedSection(a);
    const QString sectionB = CheckedSection(b);
    if (a == b || OnlyAsciiCase(a, b))
        return 0;
    FUZZ_CHECK(sectionA != sectionB, "distinct SSIDs get distinct sections",
               Shown(a) + QStringLiteral(" and ") + Shown(b) + QStringLiteral(" -> ") +
                   Shown(sectionA));

    // Two records in one file stay apart, as the program reads them and as
    // the profile service does.
    if (KnownFault("ssid-blanks") &&
        (ProfileReader::Trim(sectionA) != sectionA || ProfileReader::Trim(sectionB) != sectionB))
        return 0;
    IniDocument document;
    document.setValue(sectionA, QStringLiteral("ComPort"), QStringLiteral("1"));
    document.setValue(sectionB, QStringLiteral("ComPort"), QStringLiteral("2"));
    const ProfileReader file(document.toBytes());
    const bool programApart = document.value(sectionA, QStringLiteral("ComPort")) == u"1" &&
                              document.value(sectionB, QStringLiteral("ComPort")) == u"2";
    const bool serviceApart = file.value(sectionA, QStringLiteral("ComPort")) == u"1" &&
                              file.value(sectionB, QStringLiteral("ComPort")) == u"2";
    const bool unicodeCase = sectionA.compare(sectionB, Qt::CaseInsensitive) == 0;
    if (KnownFault("unicode-case") && unicodeCase)
        return 0;
    FUZZ_CHECK(programApart && serviceApart, "two networks' records stay apart in one file",
               Shown(a) + QStringLiteral(" and ") + Shown(b) + QStringLiteral("\nfile ") +
                   Shown(document.toBytes()));
    return 0;
}
