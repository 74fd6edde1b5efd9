#include "KnownFaults.h"
#include "ProfileReader.h"
#include "SavedLines.h"

#include "host/IniDocument.h"
#include "host/SsidSection.h"
#include "host/SsidText.h"

#include <QFile>
#include <QTest>

// The inputs the fuzz targets (tests/fuzz) found breaking a property, held
// against the same properties here, in the ordinary test run. A row whose
// fault is listed in tests/fuzz/known-faults is an expected failure until the
// fix lands; then the row passes unexpectedly and fails the test, which says
// to delete the fault's line.
class TestFuzzFindings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsFile_data();
    void settingsFile();
    void ssidSections_data();
    void ssidSections();
};

namespace {

// The record as the settings dialog saves it, key by key.
const QList<std::pair<QString, QString>> kRecord = {
    {QStringLiteral("ComPort"), QStringLiteral("7")},
    {QStringLiteral("HostStr"), QStringLiteral("127.0.0.1")},
    {QStringLiteral("Port"), QStringLiteral("54372")},
    {QStringLiteral("Active"), QStringLiteral("WiFi")},
    {QStringLiteral("Autoscan"), QStringLiteral("1")},
    {QStringLiteral("Arvik-60"), QStringLiteral("1")},
    {QStringLiteral("Protocol"), QStringLiteral("1")},
};

// Every key as the service reads it, but the saved section's.
QStringList OtherKeys(const ProfileReader &file, const QString &saved)
{
    QStringList keys;
    for (const ProfileReader::Section &s : file.sections()) {
        if (!s.name || ProfileReader::SameName(*s.name, saved))
            continue;
        for (const ProfileReader::Key &k : s.keys) {
            keys << QStringLiteral("[%1] %2=%3")
                        .arg(*s.name, k.name,
                             file.value(*s.name, k.name).value_or(QStringLiteral("<none>")));
        }
    }
    return keys;
}

// Ends the row; an expected failure when its fault is listed.
void Verdict(const QString &fault, const QStringList &problems)
{
    if (KnownFaults(QStringLiteral(ZORVEX_KNOWN_FAULTS)).contains(fault))
        QEXPECT_FAIL("",
                     qPrintable(QStringLiteral("known fault %1 (tests/fuzz/known-faults); "
                                               "passing now? delete that line")
                                    .arg(fault)),
                     Abort);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

} // namespace

void TestFuzzFindings::settingsFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("fault");

    QTest::newRow("lone CR inside an LF file")
        << QByteArray("[Lab]\nArvik-60=1\rProtocol=1\n") << "Lab"
        << "lone-cr";
    QTest::newRow("key added after a final lone CR") << QByteArray("[Lab]\nArvik-60=;o1\r") << "Lab"
                                                     << "lone-cr";
    QTest::newRow("line without = names a record key")
        << QByteArray("[Lab]\nComPort\n3\n427[Off\n[Office]\nActive=WiNi\n") << "Lab"
        << "bare-key";
    QTest::newRow("line without = comes before its key")
        << QByteArray("[Lab]olrotocol=2\n51\n1\n\nroto-col=2\n=1\n1=1\n") << "Lab"
        << "bare-key";
    QTest::newRow("section in other case beyond ASCII")
        << QByteArray("[\xC3\xA9]\nComPort=1\n[Office]\nPort=2\n") << "\xC3\x89"
        << "unicode-case";
    QTest::newRow("Kelvin sign in a key name")
        << QByteArray("[Lab]\nArvi\xE2\x84\xAA-60=1\nProtocol=0\n") << "Lab"
        << "unicode-case";
    QTest::newRow("new line ending in a lone CR before an empty line")
        << QByteArray("[Lab]\rPort=1\n\n[Office]\rX=1\r") << "Lab"
        << "cr-newline";
    QTest::newRow("UTF-16 file of odd length")
        << QByteArray("\xFF\xFEqk-60=1\r\xB0\x8F\x89\x8B\x90\x9C\x90\x93\xC2\xCE\n") << "Lab"
        << "odd-utf16";
}

// Saving a record into the file changes no other section's keys as the
// profile service reads them and keeps every other line's bytes; the record
// reads back, by the service and by the program; before the save, every key
// reads alike by both.
void TestFuzzFindings::settingsFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, fault);

    QStringList problems;
    const ProfileReader before(file);
    const IniDocument unchanged(file);
    for (const ProfileReader::Section &s : before.sections()) {
        for (const ProfileReader::Key &k : s.keys) {
            if (s.name && unchanged.value(*s.name, k.name) != before.value(*s.name, k.name))
                problems << QStringLiteral("[%1] %2 reads otherwise").arg(*s.name, k.name);
        }
    }
    IniDocument document(file);
    for (const auto &[key, value] : kRecord)
        document.setValue(section, key, value);
    const ProfileReader after(document.toBytes());
    QStringList keys;
    for (const auto &[key, value] : kRecord)
        keys << key;
    if (!KeepsOtherLines(file, document.toBytes(), RecordKeyLines(before, section, keys)))
        problems << QStringLiteral("other lines changed: ") +
                        QString::fromLatin1(document.toBytes().toPercentEncoding("[]="));
    if (OtherKeys(before, section) != OtherKeys(after, section))
        problems << QStringLiteral("other sections changed: ") +
                        OtherKeys(after, section).join(QStringLiteral(", "));
    const IniDocument reread(document.toBytes());
    for (const auto &[key, value] : kRecord) {
        if (after.value(section, key) != value || reread.value(section, key) != value)
            problems << key + QStringLiteral(" does not read back");
    }
    Verdict(fault, problems);
}

void TestFuzzFindings::ssidSections_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QString>("fault");

    QTest::newRow("blank at the start")
        << QByteArray(" \x08") << QByteArray("\x08") << "ssid-blanks";
    QTest::newRow("blanks around a name")
        << QByteArray(" Lab") << QByteArray("Lab") << "ssid-blanks";
    QTest::newRow("escaped name starting with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF\x04\0", 5) << QByteArray("\x04\0", 2) << "ssid-bom";
    QTest::newRow("case beyond ASCII")
        << QByteArray("\xC3\xA9") << QByteArray("\xC3\x89") << "unicode-case";
}

// Each SSID's section maps back to it and reads back from the file as it is;
// two networks' records saved into one file stay apart.
void TestFuzzFindings::ssidSections()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QString, fault);

    QStringList problems;
    IniDocument document;
    for (const QByteArray &bytes : {a, b}) {
        const QString ssid = SsidFromBytes(bytes);
        const QString section = SectionNameForSsid(ssid);
        if (SsidForSectionName(section) != ssid)
            problems << section + QStringLiteral(" does not map back");
        const ProfileReader header(QByteArray("[") + section.toUtf8() + "]\n");
        if (header.sections().empty() || header.sections().front().name != section)
            problems << section + QStringLiteral(" does not read back from the file");
        document.setValue(section, QStringLiteral("ComPort"), QString::fromLatin1(bytes.toHex()));
    }
    const ProfileReader file(document.toBytes());
    for (const QByteArray &bytes : {a, b}) {
        const QString section = SectionNameForSsid(SsidFromBytes(bytes));
        const QString expected = QString::fromLatin1(bytes.toHex());
        if (document.value(section, QStringLiteral("ComPort")) != expected ||
            file.value(section, QStringLiteral("ComPort")) != expected)
            problems << section + QStringLiteral(" shares its record");
    }
    Verdict(fault, problems);
}

QTEST_GUILESS_MAIN(TestFuzzFindings)
#include "tst_fuzzfindings.moc"
