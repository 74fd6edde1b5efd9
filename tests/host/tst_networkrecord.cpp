/*
 * Checks how one network's settings travel between an SSID, a section of the settings file, a
 * NetworkRecord and the texts shown for it. The SSID is first turned into a section name that can
 * be turned back; loading then fills a record from that section, and saving writes its keys in a
 * fixed order, leaving out those that have nothing to say. Tests that need a file make their own
 * in a temporary folder, so they share no state and can run in any order. Two tests save to an
 * in-memory store instead, to see the sequence of writes and a failure in the middle of it.
 */
#include "FileBytes.h"
#include "RecordLines.h"
#include "host/IniDocument.h"
#include "host/IniFileStore.h"
#include "host/NetworkNameLinux.h"
#include "host/NetworkRecord.h"
#include "host/ProfileStore.h"
#include "host/SettingsWriteError.h"
#include "host/SsidText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

// One network's record: keys, order, types, defaults, what is written when,
// and the section an SSID names.
class TestNetworkRecord : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sectionName_data();
    void sectionName();
    void ssidBytesSection_data();
    void ssidBytesSection();
    void differentSsidsNeverShareASection();
    void keysInOrder();
    void field_data();
    void field();
    void load_data();
    void load();
    void fromControls_data();
    void fromControls();
    void save_data();
    void save();
    void saveStopsAtTheFailingKey();
    void saveTouchesNothingElse();
    void fieldsRoundTrip_data();
    void fieldsRoundTrip();
    void hostileSsids_data();
    void hostileSsids();
    void saveToUnwritableFile();
};

namespace {

// Remembers every write, in order; can be told to fail at one key.
class RecordingStore : public ProfileStore
{
public:
    // Answers as an empty store would, so a record loaded from here would have the default values.
    QString readString(const QString &, const QString &, const QString &defaultValue) override
    {
        return defaultValue;
    }
    void writeString(const QString &section, const QString &key, const QString &value) override
    {
        // Throws before anything is noted, so the lists hold just the writes that succeeded before
        // the failing key.
        if (key == failAt)
            throw SettingsWriteError(QStringLiteral("/x/Zorva.ini"), QStringLiteral("Disk full"));
        // Both lists grow by one entry per write, so entry i of one belongs to entry i of the
        // other.
        sections << section;
        writes << key + QLatin1Char('=') + value;
    }
    QString failAt;
    QStringList sections;
    QStringList writes;
};

// Every key of the record, in the order a save writes them: a value as the
// file may hold it, what a save of it writes, what zorvexctl status and --json
// show of it (none for Active: the program's state shows that), and what a save
// writes when the section lacks the key ("<none>": nothing).
struct FieldRow
{
    const char *key;
    const char *file;
    const char *written;
    const char *status;
    const char *json;
    const char *byDefault;
};
// The file values are written in unusual ways on purpose of the check: $A is hexadecimal 10 and
// shows as COM10, 0x1F90 is 8080, and -1 or 2 count as true and are saved as 1. Rows must stand in
// the order of RecordFields(), since keysInOrder() compares the two lists entry by entry.
const FieldRow kFields[] = {
    {"ComPort", "$A", "10", "Serial port: COM10", "10", "<none>"},
    {"HostStr", "'my host'", "my host", "Host: my host", "\"my host\"", "192.168.77.1"},
    {"Port", "0x1F90", "8080", "Port (network): 8080", "8080", "54372"},
    {"Active", "Serial", "Serial", "", "", "<none>"},
    {"Autoscan", "-1", "1", "Autoscan: on", "true", "0"},
    {"Arvik-60", "2", "1", "Arvik-60: on", "true", "0"},
    {"Protocol", "+1", "1", "Protocol: UDP", "\"udp\"", "-1"},
};

// The key must be one of the record's: the result of the search is dereferenced without a test for
// the end of the list.
const RecordField &FieldOf(const QString &key)
{
    const QList<RecordField> &fields = RecordFields();
    return *std::find_if(fields.begin(), fields.end(),
                         [&](const RecordField &field) { return field.key == key; });
}

// What a save of the record writes for the key; "<none>" when nothing.
QString WrittenFor(const NetworkRecord &record, const QString &key)
{
    for (const auto &[written, value] : EntriesOfSave(record)) {
        if (written == key)
            return value;
    }
    return QStringLiteral("<none>");
}

// Takes the values in the order of the keys in the file, so a table row reads like the section it
// stands for.
NetworkRecord Record(int comPort, const QString &host, int port, TActiveInterface active,
                     bool autoscan, bool arvik60, int protocol)
{
    NetworkRecord record;
    record.comPort = comPort;
    record.host = host;
    record.port = port;
    record.active = active;
    record.autoscan = autoscan;
    record.arvik60 = arvik60;
    record.protocol = protocol;
    return record;
}

NetworkRecord FullSave()
{
    // No value here triggers a rule that leaves a key out: the port numbers are not 0 and an
    // interface is active. A save of it therefore writes every key.
    return Record(3, "10.0.0.1", 54372, aiSerial, true, false, 1);
}

// A byte that is not UTF-8, as a network name holds it.
QString Raw(uchar byte)
{
    // Byte 0xE9 becomes U+DCE9. SectionNameForSsid() must turn that back into E9 and not encode it
    // as a character.
    return QString(QChar(char16_t(0xDC00 + byte)));
}

QByteArray Unpadded(QByteArray bytes)
{
    // Drops zeros at the end only: "A\0\0" becomes "A", while "A\0B" and "\0A" stay as they are.
    // Bytes that are all zero become empty.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes;
}

struct SsidRow
{
    const char *name;
    QByteArray bytes; // as NetworkManager reports them
    QString section;
};

// SSIDs as bytes, and the section each one's settings live in. Look-alikes
// sit next to each other: a Latin-1 byte string whose old Latin-1 reading is
// another network's UTF-8 name, a name with a zero byte inside and the name
// it used to be cut to.
QList<SsidRow> SsidRows()
{
    // The prefix tells how to read the hex digits back. Names that are valid UTF-8 but cannot
    // stand in a header take the first, names with a stray byte the second, so "é" and a line
    // break give C3A90A under one and the Latin-1 form gives E90A under the other.
    const QString utf8 = QStringLiteral("Escaped Wi-Fi name (UTF-8 hex) ");
    const QString raw = QStringLiteral("Escaped Wi-Fi name (bytes hex) ");
    // Of these rows, just "A" and "A and padding" are the same network once the zeros at the end
    // are dropped; differentSsidsNeverShareASection() relies on telling that pair from the others.
    return {
        {"ASCII", "Home", "Home"},
        {"UTF-8 été", "\xC3\xA9t\xC3\xA9", QStringLiteral("été")},
        {"Latin-1 été", "\xE9t\xE9", raw + "E974E9"},
        {"UTF-8 Café", "Caf\xC3\xA9", QStringLiteral("Café")},
        {"Latin-1 Café", "Caf\xE9", raw + "436166E9"},
        {"Latin-1 CAFÉ", "CAF\xC9", raw + "434146C9"},
        {"UTF-8 Ã©ÿ", "\xC3\x83\xC2\xA9\xC3\xBF", QStringLiteral("Ã©ÿ")},
        {"not UTF-8, reads Ã©ÿ in Latin-1", "\xC3\xA9\xFF", raw + "C3A9FF"},
        {"UTF-8 with a stray byte", "\xC3\xA9\xE9", raw + "C3A9E9"},
        {"encoded surrogate", "\xED\xB2\x80", raw + "EDB280"},
        {"A", "A", "A"},
        {"A, zero, B", QByteArray("A\0B", 3), utf8 + "410042"},
        {"zero, A", QByteArray("\0A", 2), utf8 + "0041"},
        {"A and padding", QByteArray("A\0\0", 3), "A"},
        {"AB", "AB", "AB"},
        {"A, CR, LF, B", "A\r\nB", utf8 + "410D0A42"},
        {"A, LF, B", "A\nB", utf8 + "410A42"},
        {"Latin-1 é, LF", "\xE9\n", raw + "E90A"},
        {"UTF-8 é, LF", "\xC3\xA9\n", utf8 + "C3A90A"},
        {"32 bytes not UTF-8", QByteArray(32, '\xFF'), raw + QString(64, u'F')},
        {"32 bytes not UTF-8 but one", QByteArray(31, '\xFF') + 'f',
         raw + QString(62, u'F') + "66"},
        {"emoji", "\xF0\x9F\x93\xB6", QStringLiteral("📶")},
        {"cut-off emoji", "\xF0\x9F\x93", raw + "F09F93"},
        {"byte-order mark", "\xEF\xBB\xBFHome", QStringLiteral("\uFEFFHome")},
    };
}

// Section names as the settings file compares them.
QString Comparable(const QString &section)
{
    // Two names that differ in letter case or outer blanks lead to the same section, so comparing
    // the plain strings would miss a collision.
    return section.trimmed().toCaseFolded();
}

} // namespace

// Needed for the table column that holds whole records in save_data().
Q_DECLARE_METATYPE(NetworkRecord)

void TestNetworkRecord::sectionName_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("section"); // empty: the SSID itself
    QTest::newRow("plain") << "Home"
                           << "";
    // Brackets stay as typed, even a closing one at the end, so the file's header parser has to
    // cope with "[[a]b]]".
    QTest::newRow("brackets") << "[a]b]"
                              << "";
    QTest::newRow("equals and semicolon") << "a=b;c"
                                          << "";
    QTest::newRow("blanks inside") << "a b\tc"
                                   << "";
    // The file trims a name's ends: " a b" would meet "a b".
    QTest::newRow("blanks and tab at the ends") << " a b\t"
                                                << "Escaped Wi-Fi name (UTF-8 hex) 2061206209";
    // The mark has to survive the encoding: U+FEFF gives EFBBBF, then 61 for "a" and 0A for the
    // line break.
    QTest::newRow("byte-order mark first") << QString(QChar(0xFEFF)) + "a\n"
                                           << "Escaped Wi-Fi name (UTF-8 hex) EFBBBF610A";
    QTest::newRow("non-ASCII") << "Café ☕"
                               << "";
    QTest::newRow("32 characters") << QString(32, u'x') << "";
    // The prefix without its blank and digits has 30 characters, so a real network could bear it.
    // It must be taken as an ordinary name in both directions.
    QTest::newRow("looks escaped but is short enough to be an SSID")
        << "Escaped Wi-Fi name (UTF-8 hex)"
        << "";
    // A line break written as it is would end the header line and start a new one; the escaped
    // form is 61, 0A, 62.
    QTest::newRow("line break") << "a\nb"
                                << "Escaped Wi-Fi name (UTF-8 hex) 610A62";
    QTest::newRow("carriage return") << "\r"
                                     << "Escaped Wi-Fi name (UTF-8 hex) 0D";
    QTest::newRow("zero character")
        << QString::fromUtf16(u"a\0b", 3) << "Escaped Wi-Fi name (UTF-8 hex) 610062";
    QTest::newRow("non-ASCII with line break") << "é\n"
                                               << "Escaped Wi-Fi name (UTF-8 hex) C3A90A";
    // The digits are the network's own bytes: 43 61 66 for "Caf", then E9 alone, not the three
    // bytes that U+DCE9 would take as a character.
    QTest::newRow("byte that is not UTF-8")
        << QString(QStringLiteral("Caf") + Raw(0xE9)) << "Escaped Wi-Fi name (bytes hex) 436166E9";
    QTest::newRow("byte that is not UTF-8, zero character")
        << QString(Raw(0xE9) + QChar(u'\0')) << "Escaped Wi-Fi name (bytes hex) E900";
}

void TestNetworkRecord::sectionName()
{
    QFETCH(QString, ssid);
    QFETCH(QString, section);
    // An empty second column stands for a name that needs no escaping.
    const QString expected = section.isEmpty() ? ssid : section;
    const QString name = SectionNameForSsid(ssid);
    QCOMPARE(name, expected);
    // The way back must give the very same name, or a listed section would be shown as a network
    // that does not exist.
    QCOMPARE(SsidForSectionName(name), ssid);
    if (name != ssid) {
        // An SSID has at most 32 bytes and so at most 32 characters. The shortest escaped name has
        // 33: a prefix of 31 with its blank, and two digits for one byte.
        QVERIFY(name.size() > 32); // never an ordinary network's name
        QVERIFY(!name.contains(u'\n') && !name.contains(u'\r') && !name.contains(u'\0'));
    }
}

void TestNetworkRecord::ssidBytesSection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    for (const SsidRow &row : SsidRows())
        QTest::newRow(row.name) << row.bytes << row.section;
}

void TestNetworkRecord::ssidBytesSection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    // Starts from bytes as the network lookup does, so decoding and section naming are checked
    // together.
    const QString ssid = DecodeSsidBytes(bytes);
    QCOMPARE(SectionNameForSsid(ssid), section);
    // Round trips: section to name, name to the very bytes (padding aside).
    QCOMPARE(SsidForSectionName(section), ssid);
    // Zeros at the end are lost in decoding, so they are dropped from the expected bytes as well.
    QCOMPARE(SsidBytes(ssid), Unpadded(bytes));
}

void TestNetworkRecord::differentSsidsNeverShareASection()
{
    const QList<SsidRow> rows = SsidRows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype j = i + 1; j < rows.size(); ++j) {
            // The check works both ways: different networks must not meet in one section, and the
            // same network with padding must not get a second one.
            const bool same = Unpadded(rows[i].bytes) == Unpadded(rows[j].bytes);
            QVERIFY2((Comparable(rows[i].section) == Comparable(rows[j].section)) == same,
                     qPrintable(QStringLiteral("%1 / %2").arg(rows[i].name, rows[j].name)));
        }
    }

    // Through the settings file: each network saved with its own port, in
    // one file; each loads its own again (the padded "A" is "A").
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    IniFileStore store(path);
    QHash<QByteArray, int> portOf;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        NetworkRecord save = FullSave();
        // Counts from 1, because a ComPort of 0 would not be written at all.
        save.comPort = int(i) + 1;
        SaveNetworkRecord(store, DecodeSsidBytes(rows[i].bytes), save);
        // A network that comes twice keeps the number saved last: "A" is first given 11, and then
        // 14 by its padded row.
        portOf[Unpadded(rows[i].bytes)] = int(i) + 1;
    }
    // Loading starts after the last save, so a section overwritten by a later network would show a
    // wrong number.
    for (const SsidRow &row : rows)
        QCOMPARE(LoadNetworkRecord(store, DecodeSsidBytes(row.bytes)).comPort,
                 portOf.value(Unpadded(row.bytes)));
    // The first header opens the file with no line break before it, hence one less: 24 rows are 23
    // networks and give 22 matches.
    QCOMPARE(ReadAll(path).count("\n["), qsizetype(portOf.size()) - 1); // one section each
}

void TestNetworkRecord::keysInOrder()
{
    QStringList keys;
    for (const RecordField &field : RecordFields())
        keys << field.key;
    QStringList expected;
    for (const FieldRow &row : kFields)
        expected << QString::fromUtf8(row.key);
    // Compares the whole lists, so a field added to the record without a row in kFields fails here
    // too.
    QCOMPARE(keys, expected);
}

void TestNetworkRecord::field_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("byDefault");
    // Uses the key as the row's name, so a failure names the key concerned.
    for (const FieldRow &row : kFields)
        QTest::newRow(row.key) << row.key << row.file << row.written << row.status << row.json
                               << row.byDefault;
}

// Each key read from the file, saved again and shown by zorvexctl; and a
// section without it.
void TestNetworkRecord::field()
{
    // Only the columns needed as values are fetched; QTEST looks up the others by name.
    QFETCH(QString, key);
    QFETCH(QString, file);
    QFETCH(QString, json);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, QStringLiteral("[Home]\n%1=%2\n").arg(key, file).toUtf8()));
    IniFileStore store(path);
    const NetworkRecord record = LoadNetworkRecord(store, QStringLiteral("Home"));
    QTEST(WrittenFor(record, key), "written");

    const RecordField &field = FieldOf(key);
    // A field without a label has no status line, which the table writes as an empty text.
    QTEST(field.label.isEmpty() ? QString()
                                : field.label + QStringLiteral(": ") + field.text(record),
          "status");
    if (json.isEmpty()) {
        QVERIFY(field.json.isEmpty());
    } else {
        // The value is wrapped in an array on both sides, since a JSON document is built around an
        // array or an object. This also compares types: the number 10 is not the string "10".
        const QJsonDocument expected = QJsonDocument::fromJson("[" + json.toUtf8() + "]");
        QCOMPARE(QJsonArray{field.value(record)}, expected.array());
    }

    // The file changes under the same store object, so the next load must see the new content and
    // not values read before.
    QVERIFY(WriteAll(path, "[Home]\n"));
    QTEST(WrittenFor(LoadNetworkRecord(store, QStringLiteral("Home")), key), "byDefault");
    // A default record must save the same as one loaded from an empty section; otherwise the
    // defaults would live in two places and could differ.
    QTEST(WrittenFor(NetworkRecord(), key), "byDefault");
}

void TestNetworkRecord::load_data()
{
    QTest::addColumn<QByteArray>("file"); // "<none>": no file at all
    QTest::addColumn<int>("comPort");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("active"); // TActiveInterface
    QTest::addColumn<bool>("autoscan");
    QTest::addColumn<bool>("arvik60");
    QTest::addColumn<int>("protocol");
    // The host default is taken from the program, while the other defaults in the rows are written
    // out.
    const QString dflt = DefaultHost();

    QTest::newRow("first start: no file")
        << QByteArray("<none>") << 0 << dflt << 54372 << int(aiNone) << false << false << -1;
    // The values of [Work] must not leak into a network that has no section yet.
    QTest::newRow("new network: other sections only")
        << QByteArray("[Work]\nComPort=4\nActive=WiFi\n") << 0 << dflt << 54372 << int(aiNone)
        << false << false << -1;
    QTest::newRow("full record")
        << QByteArray("[Home]\nComPort=3\nHostStr=10.0.0.1\nPort=4000\nActive=Serial\n"
                      "Autoscan=1\nArvik-60=1\nProtocol=1\n")
        << 3 << "10.0.0.1" << 4000 << int(aiSerial) << true << true << 1;
    // Section and key names match in any letter case, blanks around "=" are dropped, and one pair
    // of single or double quotes is taken off the value.
    QTest::newRow("names in other case, quoted values")
        << QByteArray("[HOME]\ncomport=\"12\"\nHOSTSTR='my host'\nport = 80\nactive=\"WiFi\"\n"
                      "AUTOSCAN=0\narvik-60=0\nprotocol=0\n")
        << 12 << "my host" << 80 << int(aiWiFi) << false << false << 0;
    QTest::newRow("hex, signs and any non-zero as true")
        << QByteArray("[Home]\nComPort=$A\nPort=0x1F90\nAutoscan=-1\nArvik-60=2\nProtocol=+1\n")
        << 10 << dflt << 8080 << int(aiNone) << true << true << 1;
    // A number counts as a whole or not at all: "3x" is not read as 3. The value of Active is
    // matched with its letter case, unlike the key names, so "serial" is no interface.
    QTest::newRow("not whole integers take the defaults")
        << QByteArray("[Home]\nComPort=3x\nPort=80 80\nAutoscan=yes\nArvik-60=true\n"
                      "Protocol=\nActive=serial\n")
        << 0 << dflt << 54372 << int(aiNone) << false << false << -1;
    // -2147483649 is one below the smallest 32-bit integer. Such values must give the default and
    // not a wrapped number.
    QTest::newRow("out of range takes the default")
        << QByteArray("[Home]\nPort=99999999999\nComPort=-2147483649\n") << 0 << dflt << 54372
        << int(aiNone) << false << false << -1;
    // A key that is present but empty is a real value for the host; the default is for a missing
    // key.
    QTest::newRow("empty HostStr stays empty") << QByteArray("[Home]\nHostStr=\n") << 0 << ""
                                               << 54372 << int(aiNone) << false << false << -1;
    QTest::newRow("lines without = are ignored")
        << QByteArray("[Home]\nPort\n[Home\nComPort 3\n") << 0 << dflt << 54372 << int(aiNone)
        << false << false << -1;
}

void TestNetworkRecord::load()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    if (file != "<none>")
        QVERIFY(WriteAll(path, file));
    IniFileStore store(path);
    const NetworkRecord record = LoadNetworkRecord(store, QStringLiteral("Home"));
    QTEST(record.comPort, "comPort");
    QTEST(record.host, "host");
    QTEST(record.port, "port");
    // Compared as int, the type of the table's column.
    QTEST(int(record.active), "active");
    QTEST(record.autoscan, "autoscan");
    QTEST(record.arvik60, "arvik60");
    QTEST(record.protocol, "protocol");
    if (file != "<none>")
        QCOMPARE(ReadAll(path), file); // loading never writes
    else
        QVERIFY(!QFile::exists(path));
}

void TestNetworkRecord::fromControls_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown"); // as the control holds it
    QTest::addColumn<QString>("written");
    QTest::newRow("port box COM4") << "ComPort"
                                   << "COM4"
                                   << "4";
    QTest::newRow("port box Com 1") << "ComPort"
                                    << "Com 1"
                                    << "1";
    // A text without digits means that no port is chosen, so ComPort is left out and the file
    // keeps its own value.
    QTest::newRow("port box without a number") << "ComPort"
                                               << "Not selected"
                                               << "<none>";
    QTest::newRow("Port with a trailing blank") << "Port"
                                                << "54372 "
                                                << "54372";
    // The field takes the same notations as the file: $50 is 80.
    QTest::newRow("Port in hex") << "Port"
                                 << "$50"
                                 << "80";
    // 0 counts as no port, like a text that is no number in the rows below.
    QTest::newRow("Port 0") << "Port"
                            << "0"
                            << "<none>";
    QTest::newRow("Port not a number") << "Port"
                                       << "abc"
                                       << "<none>";
    QTest::newRow("empty Port field") << "Port"
                                      << ""
                                      << "<none>";
    QTest::newRow("Host as typed, even empty") << "HostStr"
                                               << ""
                                               << "";
    QTest::newRow("Host with blanks") << "HostStr"
                                      << " h "
                                      << " h ";
}

// What the dialog's controls hold, turned into the record a save writes.
void TestNetworkRecord::fromControls()
{
    QFETCH(QString, key);
    QFETCH(QString, shown);
    // Starts from the defaults, whose Port of 54372 matters for the HostStr rows: with Port 0 the
    // host would not be written either.
    NetworkRecord record;
    FieldOf(key).take(record, shown);
    QTEST(WrittenFor(record, key), "written");
}

void TestNetworkRecord::save_data()
{
    QTest::addColumn<NetworkRecord>("record");
    QTest::addColumn<QStringList>("absent"); // the keys not written
    QTest::addColumn<QStringList>("lines");  // some of the lines written
    // Record(comPort, host, port, active, autoscan, arvik60, protocol)
    QTest::newRow("everything, in order")
        << Record(3, "10.0.0.1", 54372, aiSerial, true, false, 1) << QStringList()
        << QStringList{"ComPort=3",  "HostStr=10.0.0.1", "Port=54372", "Active=Serial",
                       "Autoscan=1", "Arvik-60=0",       "Protocol=1"};
    // ComPort 0 means that none is chosen, so the key is left out instead of being written as 0.
    QTest::newRow("no port number")
        << Record(0, "h", 80, aiWiFi, false, true, 0) << QStringList{"ComPort"}
        << QStringList{"HostStr=h",  "Port=80",    "Active=WiFi",
                       "Autoscan=0", "Arvik-60=1", "Protocol=0"};
    // Host and Port go together: when Port is 0, the host is held back too, although it has a
    // text.
    QTest::newRow("Port 0: neither HostStr nor Port")
        << Record(5, "10.0.0.1", 0, aiWiFi, false, false, -1) << QStringList{"HostStr", "Port"}
        << QStringList{"ComPort=5", "Active=WiFi", "Autoscan=0", "Arvik-60=0", "Protocol=-1"};
    QTest::newRow("no active interface: Active not written")
        << Record(0, "h", 54372, aiNone, false, false, -1) << QStringList{"ComPort", "Active"}
        << QStringList{"HostStr=h", "Port=54372", "Autoscan=0", "Arvik-60=0", "Protocol=-1"};
    QTest::newRow("Host as typed, even empty")
        << Record(0, "", 80, aiNone, true, true, 1) << QStringList{"ComPort", "Active"}
        << QStringList{"HostStr=", "Port=80", "Autoscan=1", "Arvik-60=1", "Protocol=1"};
    // Just 0 leaves a port key out. Other numbers are written as they are, even negative ones.
    QTest::newRow("negative port numbers are written")
        << Record(-5, "h", -1, aiNone, false, false, -1) << QStringList{"Active"}
        << QStringList{"ComPort=-5", "HostStr=h", "Port=-1"};
}

// A save writes every key of the record in order, but those its rules leave
// out; the file keeps its own text of those.
void TestNetworkRecord::save()
{
    QFETCH(NetworkRecord, record);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, lines);
    RecordingStore store;
    SaveNetworkRecord(store, QStringLiteral("Home"), record);
    QStringList keys;
    // Takes the text before the first "=", so a value that held one itself would not disturb the
    // key.
    for (const QString &write : std::as_const(store.writes))
        keys << write.section(QLatin1Char('='), 0, 0);
    QStringList expectedKeys;
    // The expected keys come from RecordFields() minus the absent ones, which checks the order and
    // the omissions at once and catches an extra key as well.
    for (const RecordField &field : RecordFields()) {
        if (!absent.contains(field.key))
            expectedKeys << field.key;
    }
    QCOMPARE(keys, expectedKeys);
    for (const QString &line : lines)
        QVERIFY2(store.writes.contains(line), qPrintable(line));
    // Every write has to go to the section of the network that was saved, with one section noted
    // per key.
    QCOMPARE(store.sections, QStringList(keys.size(), QStringLiteral("Home")));
}

void TestNetworkRecord::saveStopsAtTheFailingKey()
{
    RecordingStore store;
    // Active is the fourth key, so three writes succeed before the failure.
    store.failAt = QStringLiteral("Active");
    // The error has to reach the caller, which could otherwise take a half-written record for a
    // saved one.
    QVERIFY_THROWS_EXCEPTION(SettingsWriteError,
                             SaveNetworkRecord(store, QStringLiteral("Home"), FullSave()));
    // The keys written before the failure stay written, and those after it are not tried.
    QCOMPARE(store.writes, (QStringList{"ComPort=3", "HostStr=10.0.0.1", "Port=54372"}));
}

void TestNetworkRecord::saveTouchesNothingElse()
{
    // Other sections, odd lines, unknown keys, line endings and the old
    // "Active" (not written for no active interface) stay byte for byte; the
    // section and keys in other letter case are updated in place.
    const QByteArray before = "; written by hand\r\n"
                              "[Work]\r\n"
                              "ComPort=9\r\n"
                              "Active=Serial\r\n"
                              "\r\n"
                              "[HOME]\r\n"
                              "comport = 1\r\n"
                              "Unknown=keep me\r\n"
                              "a line without equals\r\n"
                              "ACTIVE=WiFi\r\n"
                              "\r\n"
                              "[Caf\xE9]\n"
                              "Port=\"5\"\n"
                              "[home]\r\n"
                              "Port=2";
    NetworkRecord save = FullSave();
    // With no active interface the key is not part of the save, so the "ACTIVE=WiFi" in the file
    // must outlive it.
    save.active = aiNone;
    // The keys the section lacked, after its last key, in order.
    const auto Appended = [&save] {
        // The list comes from the record itself and not from a second copy of the rules, so it
        // follows when a key is added.
        QStringList lines = SavedLines(save);
        lines.removeOne(QStringLiteral("ComPort=3")); // written in place, as "comport"
        return Joined(lines, QStringLiteral("\r\n"));
    };
    // The first section that matches takes the save, and the later [home] stays as it is. "comport
    // = 1" keeps its spelling but loses the blanks around "=", and the new keys go in before the
    // empty line that parts the sections.
    const QByteArray after = "; written by hand\r\n"
                             "[Work]\r\n"
                             "ComPort=9\r\n"
                             "Active=Serial\r\n"
                             "\r\n"
                             "[HOME]\r\n"
                             "comport=3\r\n"
                             "Unknown=keep me\r\n"
                             "a line without equals\r\n"
                             "ACTIVE=WiFi\r\n" +
                             Appended().toUtf8() +
                             "\r\n"
                             "[Caf\xE9]\n"
                             "Port=\"5\"\n"
                             "[home]\r\n"
                             "Port=2";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, before));
    IniFileStore store(path);
    SaveNetworkRecord(store, QStringLiteral("Home"), save);
    QCOMPARE(ReadAll(path), after);
    // Saving again (the dialog closed three times) changes nothing more.
    SaveNetworkRecord(store, QStringLiteral("Home"), save);
    SaveNetworkRecord(store, QStringLiteral("Home"), save);
    // Every key now exists, so further saves must find each in place and append nothing.
    QCOMPARE(ReadAll(path), after);
    // And the next start sees the old "Active".
    QCOMPARE(LoadNetworkRecord(store, QStringLiteral("Home")).active, aiWiFi);
    // The header holds é as the single Latin-1 byte E9, and the plain name "Café" still finds it.
    // The quotes around 5 are dropped on reading.
    QCOMPARE(LoadNetworkRecord(store, QStringLiteral("Café")).port, 5);
}

void TestNetworkRecord::fieldsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("portBox");
    QTest::addColumn<int>("active"); // TActiveInterface
    // Every key of the record, "Active" as the row has it.
    const auto file = [](int comPort, const QString &active) -> QByteArray {
        // The record has no active interface, so the Active line comes from the caller's text
        // alone. That allows values that a record could not express.
        const NetworkRecord record = Record(comPort, "10.0.0.1", 4000, aiNone, true, false, 1);
        return "[Home]\n" + Joined(LinesAfterSave({active}, record), "\n").toUtf8();
    };
    QTest::newRow("serial") << file(3, "Active=Serial") << "COM3" << int(aiSerial);
    QTest::newRow("Wi-Fi, no port: the list's first entry")
        << file(0, "Active=WiFi") << "" << int(aiWiFi);
    // "Ethernet" loads as no interface, and no interface is not written, so the text in the file
    // survives the save.
    QTest::newRow("an Active text the program does not know stays")
        << file(12, "Active=Ethernet") << "COM12" << int(aiNone);
    // The letter case counts, so "wifi" is an unknown text like "Ethernet" and is kept in the same
    // way.
    QTest::newRow("Active in another case stays") << file(0, "Active=wifi") << "" << int(aiNone);
}

// A record shown in the dialog's controls and saved straight back leaves the
// file as it was, whatever "Active" held.
void TestNetworkRecord::fieldsRoundTrip()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, file));
    IniFileStore store(path);

    const NetworkRecord record = LoadNetworkRecord(store, QStringLiteral("Home"));
    // For COM3 the control's text carries the prefix; a ComPort of 0 gives an empty text and not
    // "COM0".
    QTEST(FieldOf("ComPort").shown(record).toString(), "portBox");
    QCOMPARE(FieldOf("HostStr").shown(record).toString(), QStringLiteral("10.0.0.1"));
    QCOMPARE(FieldOf("Port").shown(record).toString(), QStringLiteral("4000"));
    QTEST(int(record.active), "active");
    QVERIFY(record.autoscan);
    QVERIFY(!record.arvik60);
    QCOMPARE(record.protocol, 1);

    // The record passes through the texts of the controls before it is saved, so a value that
    // changed on the way there or back would alter the file.
    SaveNetworkRecord(store, QStringLiteral("Home"), RecordAsShown(record));
    QCOMPARE(ReadAll(path), file);
}

void TestNetworkRecord::hostileSsids_data()
{
    // Each neighbour is roughly what would be left of the name if the special character were
    // dropped or cut the name short.
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("neighbour"); // a network that must not share the section
    QTest::newRow("]") << "a]b]"
                       << "a]b";
    QTest::newRow("[") << "[x"
                       << "x";
    QTest::newRow("=") << "a=b"
                       << "a";
    QTest::newRow(";") << ";Home"
                       << "Home";
    QTest::newRow("blanks inside") << "my home net"
                                   << "myhomenet";
    QTest::newRow("non-ASCII") << "Café ☕"
                               << "Cafe";
    // Written as it is, this name would open a [Work] section with a Port of its own, so the
    // neighbour is that section.
    QTest::newRow("line break") << "Home\n[Work]\nPort=1"
                                << "Work";
    QTest::newRow("CRLF") << "Home\r\nX=1"
                          << "Home";
    QTest::newRow("zero character") << QString::fromUtf16(u"Ho\0me", 5) << "Ho";
    // The empty neighbour means that there is none to check.
    QTest::newRow("only a line break") << "\n"
                                       << "";
}

void TestNetworkRecord::hostileSsids()
{
    QFETCH(QString, ssid);
    QFETCH(QString, neighbour);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    const QByteArray other = "[Work]\nPort=1\n";
    QVERIFY(WriteAll(path, other));
    IniFileStore store(path);
    SaveNetworkRecord(store, ssid, FullSave());

    const QByteArray bytes = ReadAll(path);
    // The old text must still come first and unchanged, followed by one empty line and the new
    // header.
    QVERIFY2(bytes.startsWith(QByteArray(other + "\n[")), bytes.constData());
    // Every line after the old part is the one header or a key=value line.
    const QList<QByteArray> lines = bytes.mid(other.size() + 1).split('\n');
    const qsizetype keys = EntriesOfSave(FullSave()).size();
    // A full save has seven keys, so the split gives nine parts: the header, seven lines and the
    // empty rest after the final line break. One more would mean that a line break of the SSID got
    // into the file.
    QCOMPARE(lines.size(), 1 + keys + 1); // header, the keys, nothing after the last break
    QVERIFY(lines.first().startsWith('[') && lines.first().endsWith(']'));
    // A carriage return from the SSID must not turn up either, since the file uses plain line
    // feeds.
    for (qsizetype i = 1; i <= keys; ++i)
        QVERIFY2(lines[i].contains('=') && !lines[i].contains('\r'), lines[i].constData());

    const NetworkRecord loaded = LoadNetworkRecord(store, ssid);
    QCOMPARE(loaded.comPort, 3);
    QCOMPARE(loaded.host, QStringLiteral("10.0.0.1"));
    QCOMPARE(loaded.active, aiSerial);
    QCOMPARE(loaded.protocol, 1);
    if (!neighbour.isEmpty()) {
        // The neighbour must show the defaults and not the 3 and Serial just saved. Port is not
        // compared, because [Work] has one of its own.
        const NetworkRecord near = LoadNetworkRecord(store, neighbour);
        QCOMPARE(near.comPort, 0);
        QCOMPARE(near.active, aiNone);
    }
}

void TestNetworkRecord::saveToUnwritableFile()
{
    // A folder where the file should be fails for root as for anyone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Zorva.ini")));
    IniFileStore store(path);
    // Stays empty when nothing is thrown, so a save that fails silently is caught by the check
    // after the try block.
    std::optional<SettingsWriteError> error;
    try {
        SaveNetworkRecord(store, QStringLiteral("Home"), FullSave());
    } catch (const SettingsWriteError &e) {
        error = e;
    }
    QVERIFY(error);
    // The error has to carry enough for a useful message: the exact path, a reason that is not
    // empty, and both in the texts built from them.
    QCOMPARE(error->path(), path);
    QVERIFY(!error->reason().isEmpty());
    QVERIFY(error->userMessage().contains(path));
    QVERIFY(QString::fromUtf8(error->what()).contains(error->reason()));
}

// The record is tested through its fields' texts and not through real widgets, so an application
// without a GUI is enough.
QTEST_GUILESS_MAIN(TestNetworkRecord)
#include "tst_networkrecord.moc"
