/*
 * Pins down how the settings file is read and changed, byte for byte. The table tests drive
 * IniDocument in memory: bytes go in, value and setValue work on lines, toBytes gives the bytes
 * back. The store tests run IniFileStore on files in a temporary folder and add what the disk
 * brings: size limit, failing writes, owner and mode, and the lock taken through SettingsFileLock.
 * Throughout, a write may change only the lines it has to, and a write that fails leaves the old
 * file whole with no extra files beside it.
 */
#include "FileBytes.h"
#include "host/IniDocument.h"
#include "host/IniFileStore.h"
#include "host/SettingsFileLock.h"
#include "host/SettingsWriteError.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The settings file's line model and its store on disk.
class TestIniFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
    void write_data();
    void write();
    void unchangedFilesRoundTrip_data();
    void unchangedFilesRoundTrip();
    void storeCreatesFileAtFirstWrite();
    void storeKeepsGarbageAround();
    void storeLimitsHugeFiles();
    void storeHandlesManyLines();
    void writeFailures_data();
    void writeFailures();
    void storeWritesKeysInOrder();
    void storeKeepsOwnerAndMode_data();
    void storeKeepsOwnerAndMode();
    void storeWaitsForTheLock();
    void storeGivesUpOnAHeldLock();
    void storeIgnoresALeftOverLockFile();
};

namespace {

// Marks a missing key in the expected column. An empty array cannot do that, because "HostStr=" is
// a key whose value is empty.
const QByteArray kAbsent("<absent>");

// Builds a file with byte-order mark FF FE and the low byte of each unit first: "é", U+00E9,
// becomes E9 00. Characters beyond U+FFFF arrive as two QChars and so as two units.
QByteArray Utf16Le(const QString &text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The same with mark FE FF and the high byte first: "é" becomes 00 E9.
QByteArray Utf16Be(const QString &text)
{
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

} // namespace

// Each row asks one file for one key. Names and expected values are given in UTF-8 whatever the
// file's encoding, so the rows for other encodings also check the decoding.
void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("expected"); // UTF-8, or kAbsent

    QTest::newRow("plain") << QByteArray("[Home]\nPort=5\n") << "Home"
                           << "Port" << QByteArray("5");
    QTest::newRow("section and key in other case") << QByteArray("[HOME]\nport=5\n") << "Home"
                                                   << "Port" << QByteArray("5");
    // The search goes from the top and the first match counts; write_data has the matching row, so
    // that a save changes the same line a read returns.
    QTest::newRow("first of two case variants wins")
        << QByteArray("[home]\nPort=1\n\n[HOME]\nPort=2\n") << "Home"
        << "Port" << QByteArray("1");
    QTest::newRow("first of two keys wins") << QByteArray("[Home]\nPort=1\nPORT=2\n") << "Home"
                                            << "Port" << QByteArray("1");
    QTest::newRow("blanks around everything")
        << QByteArray("  [ Home ]  \n \t Port \t=  5  \n") << "Home"
        << "Port" << QByteArray("5");
    QTest::newRow("requested names trimmed") << QByteArray("[Home]\nPort=5\n") << " Home "
                                             << " Port " << QByteArray("5");
    QTest::newRow("double quotes") << QByteArray("[Home]\nHostStr=\"10.0.0.1\"\n") << "Home"
                                   << "HostStr" << QByteArray("10.0.0.1");
    // Blanks are trimmed outside the quotes first, then one matching pair is taken off, so quotes
    // are the way to keep blanks at the ends of a value.
    QTest::newRow("single quotes keep inner blanks")
        << QByteArray("[Home]\nHostStr=' a b '\n") << "Home"
        << "HostStr" << QByteArray(" a b ");
    QTest::newRow("unmatched quotes stay") << QByteArray("[Home]\nHostStr=\"a'\n") << "Home"
                                           << "HostStr" << QByteArray("\"a'");
    // The one character is both first and last here; taking off a pair needs at least two.
    QTest::newRow("a lone quote stays") << QByteArray("[Home]\nHostStr=\"\n") << "Home"
                                        << "HostStr" << QByteArray("\"");
    QTest::newRow("empty value is a value") << QByteArray("[Home]\nHostStr=\n") << "Home"
                                            << "HostStr" << QByteArray("");
    QTest::newRow("value holding =") << QByteArray("[Home]\nHostStr=a=b\n") << "Home"
                                     << "HostStr" << QByteArray("a=b");
    // Section names may hold a ] themselves, so the header ends at the last one on the line, not
    // at the first.
    QTest::newRow("header runs to the last ]") << QByteArray("[a]b]\nPort=5\n") << "a]b"
                                               << "Port" << QByteArray("5");
    QTest::newRow("text after the last ] ignored") << QByteArray("[Home] old\nPort=5\n") << "Home"
                                                   << "Port" << QByteArray("5");
    // Such a line does not end the section, so Port below it still belongs to Home.
    QTest::newRow("[ without ] is no header") << QByteArray("[Home]\n[broken\nPort=5\n") << "Home"
                                              << "Port" << QByteArray("5");
    QTest::newRow("line without = is no key") << QByteArray("[Home]\nPort\n") << "Home"
                                              << "Port" << kAbsent;
    // The semicolon has no special meaning: the key is named ";Port", which differs from "Port",
    // and the search goes on to the next line.
    QTest::newRow("comment-like line is an odd key")
        << QByteArray("[Home]\n;Port=1\nPort=2\n") << "Home"
        << "Port" << QByteArray("2");
    QTest::newRow("key before any section") << QByteArray("Port=5\n[Home]\n") << "Home"
                                            << "Port" << kAbsent;
    QTest::newRow("key of the next section") << QByteArray("[Home]\n[Work]\nPort=5\n") << "Home"
                                             << "Port" << kAbsent;
    QTest::newRow("no such section") << QByteArray("[Work]\nPort=5\n") << "Home"
                                     << "Port" << kAbsent;
    QTest::newRow("empty file") << QByteArray() << "Home"
                                << "Port" << kAbsent;
    QTest::newRow("CRLF") << QByteArray("[Home]\r\nPort=5\r\n") << "Home"
                          << "Port" << QByteArray("5");
    QTest::newRow("no final line break") << QByteArray("[Home]\nPort=5") << "Home"
                                         << "Port" << QByteArray("5");
    // The mark has to be skipped, or the first line would not begin with [ and the whole section
    // would be lost.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF[Home]\nPort=5\n") << "Home"
                                           << "Port" << QByteArray("5");
    // As the profile service compares: only A-Z and a-z are one letter.
    QTest::newRow("non-ASCII name in other case is another name")
        << QByteArray("[CAF\xC3\x89]\nPort=5\n") << "caf\xC3\xA9"
        << "Port" << kAbsent;
    QTest::newRow("ASCII part in other case")
        << QByteArray("[CAF\xC3\xA9]\nPort=5\n") << "caf\xC3\xA9"
        << "Port" << QByteArray("5");
    // U+212A turns into an ASCII k under Unicode lower-casing, so a comparison by Unicode rules
    // would wrongly match here.
    QTest::newRow("Kelvin sign is no k") << QByteArray("[\xE2\x84\xAA]\nPort=5\n") << "k"
                                         << "Port" << kAbsent;
    // E9 followed by ] is not valid UTF-8, so the line is read in a one-byte encoding, where E9 is
    // "é".
    QTest::newRow("Latin-1 line") << QByteArray("[Caf\xE9]\nPort=5\n") << "Caf\xC3\xA9"
                                  << "Port" << QByteArray("5");
    QTest::newRow("UTF-16LE") << Utf16Le(QStringLiteral("[Café]\r\nPort=5\r\n")) << "Café"
                              << "Port" << QByteArray("5");
    QTest::newRow("UTF-16BE") << Utf16Be(QStringLiteral("[Café]\r\nPort=5\r\n")) << "Café"
                              << "Port" << QByteArray("5");
    QTest::newRow("CR-only line ends") << QByteArray("[Work]\rX=1\r[Home]\rPort=5\r") << "Home"
                                       << "Port" << QByteArray("5");
    QTest::newRow("UTF-16BE, CR only") << Utf16Be(QStringLiteral("[Home]\rPort=5")) << "Home"
                                       << "Port" << QByteArray("5");
    // A lone CR ends a line wherever it stands, as the profile service reads.
    QTest::newRow("lone CR in an LF file") << QByteArray("[Lab]\nArvik-60=1\rProtocol=1\n") << "Lab"
                                           << "Protocol" << QByteArray("1");
    QTest::newRow("lone CR in an LF file, the key before it")
        << QByteArray("[Lab]\nArvik-60=1\rProtocol=1\n") << "Lab"
        << "Arvik-60" << QByteArray("1");
    // The CR ends the note, which makes [Office] a header. Taken as one line with the note, the
    // header would vanish and its Active would fall to Lab.
    QTest::newRow("lone CR before a header in a CR LF file")
        << QByteArray("[Lab]\r\nActive=Serial\r\n;note\r[Office]\r\nActive=WiFi\r\n") << "Office"
        << "Active" << QByteArray("WiFi");
    // The first line naming the key settles the answer even without a value; the Port=5 below it
    // is not reached.
    QTest::newRow("key without value reads as missing, first wins")
        << QByteArray("[Home]\nPort\nPort=5\n") << "Home"
        << "Port" << kAbsent;
    QTest::newRow("CR ends lines after the last LF")
        << QByteArray("[Work]\nX=1\n[Home]\rPort=5") << "Home"
        << "Port" << QByteArray("5");
    // Bytes 80 and 99 are the euro and trade mark signs in Windows-1252 but control characters in
    // Latin-1, so this row tells the two encodings apart.
    QTest::newRow("Windows-1252 line")
        << QByteArray("[Caf\xE9 \x80\x99]\nPort=5\n") << "Caf\xC3\xA9 \xE2\x82\xAC\xE2\x84\xA2"
        << "Port" << QByteArray("5");
}

void TestIniFile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, expected);
    const std::optional<QString> value = IniDocument(file).value(section, key);
    if (expected == kAbsent) {
        // On failure the value that was found becomes the message.
        QVERIFY2(!value, qPrintable(value.value_or(QString())));
        return;
    }
    QVERIFY(value);
    QCOMPARE(*value, QString::fromUtf8(expected));
}

// Each row makes one setValue call and compares the whole file, so any byte changed elsewhere
// fails the row too.
void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << QByteArray() << "Home"
                              << "Port"
                              << "5" << QByteArray("[Home]\nPort=5\n");
    QTest::newRow("new section after a blank line")
        << QByteArray("[Work]\nPort=1\n") << "Home"
        << "Port"
        << "5" << QByteArray("[Work]\nPort=1\n\n[Home]\nPort=5\n");
    // The unfinished last line gets its line break first; without it the blank line and the header
    // would run into "Port=1".
    QTest::newRow("new section, file without final line break")
        << QByteArray("[Work]\nPort=1") << "Home"
        << "Port"
        << "5" << QByteArray("[Work]\nPort=1\n\n[Home]\nPort=5\n");
    // A blank line already at the end serves as the separator, so no second one is added.
    QTest::newRow("new section, file ending in a blank line")
        << QByteArray("[Work]\nPort=1\n\n") << "Home"
        << "Port"
        << "5" << QByteArray("[Work]\nPort=1\n\n[Home]\nPort=5\n");
    QTest::newRow("key replaced in place") << QByteArray("[Home]\nPort=1\nActive=WiFi\n") << "Home"
                                           << "Port"
                                           << "5" << QByteArray("[Home]\nPort=5\nActive=WiFi\n");
    // The line is rebuilt as key=value: the key's own spelling stays, while the blanks around key
    // and value go.
    QTest::newRow("key in other case keeps its spelling")
        << QByteArray("[HOME]\n  PORT = 1  \n") << "Home"
        << "Port"
        << "5" << QByteArray("[HOME]\nPORT=5\n");
    QTest::newRow("quoted value replaced") << QByteArray("[Home]\nHostStr=\"a\"\n") << "Home"
                                           << "HostStr"
                                           << "b" << QByteArray("[Home]\nHostStr=b\n");
    // A new key goes after the section's last line that is not empty, so the blank line before the
    // next header stays where it was.
    QTest::newRow("new key after the section's last line, before the blank")
        << QByteArray("[Home]\nPort=1\n\n[Work]\nX=1\n") << "Home"
        << "Active"
        << "WiFi" << QByteArray("[Home]\nPort=1\nActive=WiFi\n\n[Work]\nX=1\n");
    QTest::newRow("new key after odd lines")
        << QByteArray("[Home]\n; note\n\n") << "Home"
        << "Active"
        << "WiFi" << QByteArray("[Home]\n; note\nActive=WiFi\n\n");
    QTest::newRow("new key in the last section without final line break")
        << QByteArray("[Home]\nPort=1") << "Home"
        << "Active"
        << "WiFi" << QByteArray("[Home]\nPort=1\nActive=WiFi\n");
    QTest::newRow("first of two case variants written")
        << QByteArray("[home]\nPort=1\n[HOME]\nPort=2\n") << "Home"
        << "Port"
        << "5" << QByteArray("[home]\nPort=5\n[HOME]\nPort=2\n");
    QTest::newRow("CRLF kept and used for new lines")
        << QByteArray("[Work]\r\nX=1\r\n") << "Home"
        << "Port"
        << "5" << QByteArray("[Work]\r\nX=1\r\n\r\n[Home]\r\nPort=5\r\n");
    // The rewritten line keeps its CR LF although its neighbours end in LF.
    QTest::newRow("each line keeps its own ending")
        << QByteArray("[Home]\nPort=1\r\nX=2\n") << "Home"
        << "Port"
        << "5" << QByteArray("[Home]\nPort=5\r\nX=2\n");
    // CR and LF each turn into one blank, hence two between a and b. Written as they are, they
    // would make "b" a line of its own.
    QTest::newRow("line breaks in a value flattened")
        << QByteArray() << "Home"
        << "HostStr"
        << "a\r\nb" << QByteArray("[Home]\nHostStr=a  b\n");
    // Nothing is quoted or escaped on writing. By the reading rules above, this value would come
    // back as x, without blanks and quotes.
    QTest::newRow("value written as given, blanks and quotes too")
        << QByteArray() << "Home"
        << "HostStr"
        << " 'x' " << QByteArray("[Home]\nHostStr= 'x' \n");
    // The length is given because the text holds a zero byte, at which the constructor would
    // otherwise stop: 8 bytes of junk line, 7 of header and 7 of key make 22.
    QTest::newRow("invalid bytes elsewhere kept")
        << QByteArray("junk\xFF\x80\0\n[Home]\nPort=1\n", 22) << "Home"
        << "Port"
        << "5" << QByteArray("junk\xFF\x80\0\n[Home]\nPort=5\n", 22);
    QTest::newRow("UTF-8 byte-order mark kept")
        << QByteArray("\xEF\xBB\xBF[Home]\nPort=1\n") << "Home"
        << "Port"
        << "5" << QByteArray("\xEF\xBB\xBF[Home]\nPort=5\n");
    QTest::newRow("UTF-16LE stays UTF-16LE")
        << Utf16Le(QStringLiteral("[Work]\r\nX=1\r\n")) << "Café"
        << "Port"
        << "5" << Utf16Le(QStringLiteral("[Work]\r\nX=1\r\n\r\n[Café]\r\nPort=5\r\n"));
    // The names differ only in the case of the ASCII letter C, so the existing section is found
    // and no new one is made.
    QTest::newRow("UTF-16BE stays UTF-16BE")
        << Utf16Be(QStringLiteral("[Café]\r\nPort=1\r\n")) << "café"
        << "Port"
        << "5" << Utf16Be(QStringLiteral("[Café]\r\nPort=5\r\n"));
    QTest::newRow("CR only kept and used for new lines")
        << QByteArray("[Home]\rPort=1\r") << "Home"
        << "Active"
        << "WiFi" << QByteArray("[Home]\rPort=1\rActive=WiFi\r");
    QTest::newRow("CR only, key replaced in place") << QByteArray("[Home]\rPort=1\rX=2") << "Home"
                                                    << "Port"
                                                    << "5" << QByteArray("[Home]\rPort=5\rX=2");
    // Of the 13 bytes, 12 are whole units and X is left over. The added text is 36 bytes, giving
    // 49 with X still last; placed after X, each new unit would be split. The literal is cut
    // before the 5 because \0 followed by 5 would be read as one octal escape.
    QTest::newRow("UTF-16LE of odd length: added text on whole units, stray byte last")
        << QByteArray("\xFF\xFE[\0W\0]\0\r\0\n\0X", 13) << "Home"
        << "Port"
        << "5"
        << QByteArray("\xFF\xFE[\0W\0]\0\r\0\n\0\r\0\n\0[\0H\0o\0m\0e\0]\0\r\0\n\0P\0o\0r\0t\0=\0"
                      "5\0\r\0\n\0X",
                      49);
    // One CR ends the unfinished line and one makes the blank line before the new header.
    QTest::newRow("UTF-16BE, CR only, new section")
        << Utf16Be(QStringLiteral("[Work]\rX=1")) << "Home"
        << "Port"
        << "5" << Utf16Be(QStringLiteral("[Work]\rX=1\r\r[Home]\rPort=5\r"));
    // The new key lands before [Office] and Office's own Autoscan stays 1. If the CR did not end
    // the note, the header would be hidden in it and Office's key would be overwritten as Lab's.
    QTest::newRow("lone CR: keys of the next section stay there")
        << QByteArray("[Lab]\nActive=Serial\n;note\r[Office]\nAutoscan=1\rArvik-60=1\n") << "Lab"
        << "Autoscan"
        << "0"
        << QByteArray(
               "[Lab]\nActive=Serial\n;note\rAutoscan=0\n[Office]\nAutoscan=1\rArvik-60=1\n");
    QTest::newRow("lone CR: key rewritten up to the CR")
        << QByteArray("[Lab]\nArvik-60=1\rProtocol=1\n") << "Lab"
        << "Arvik-60"
        << "0" << QByteArray("[Lab]\nArvik-60=0\rProtocol=1\n");
    // The final CR already ends the last line, so no further break goes before the new key.
    QTest::newRow("lone CR at the end: new key on a line of its own")
        << QByteArray("[Lab]\nComPort=5\r") << "Lab"
        << "HostStr"
        << "127.0.0.1" << QByteArray("[Lab]\nComPort=5\rHostStr=127.0.0.1\n");
    // The first line ends in CR, and new lines follow it. Here the next line is an empty one made
    // of a single LF: CR and LF would merge into one line break and swallow it. The new line
    // therefore ends in CR LF, and the empty line's LF remains.
    QTest::newRow("new line ending in a lone CR before an empty line")
        << QByteArray("[Lab]\rPort=1\n\n[Office]\rX=1\r") << "Lab"
        << "Active"
        << "WiFi" << QByteArray("[Lab]\rPort=1\nActive=WiFi\r\n\n[Office]\rX=1\r");
    // The bare key's line gets its value instead of a second line being added below; since the
    // first match wins, a later line would not be read.
    QTest::newRow("key without value filled in place")
        << QByteArray("[Home]\nPort\r\nX=1\r\n") << "Home"
        << "Port"
        << "5" << QByteArray("[Home]\nPort=5\r\nX=1\r\n");
    // Encodings: new text in the file's own.
    QTest::newRow("Windows-1252 file gets a Windows-1252 section")
        << QByteArray("[Caf\xE9]\r\nPort=1\r\n") << "Th\xC3\xA9"
        << "Port"
        << "5" << QByteArray("[Caf\xE9]\r\nPort=1\r\n\r\n[Th\xE9]\r\nPort=5\r\n");
    // Pure ASCII does not show which encoding is meant, so the line ends decide: CR LF means
    // Windows-1252, where the euro sign is the byte 80. The next row has LF and gets UTF-8.
    QTest::newRow("ASCII file with CR LF taken as Windows-1252")
        << QByteArray("[Work]\r\nX=1\r\n") << "Caf\xC3\xA9 \xE2\x82\xAC"
        << "Port"
        << "5" << QByteArray("[Work]\r\nX=1\r\n\r\n[Caf\xE9 \x80]\r\nPort=5\r\n");
    QTest::newRow("ASCII file with LF stays UTF-8")
        << QByteArray("[Work]\nX=1\n") << "Caf\xC3\xA9"
        << "Port"
        << "5" << QByteArray("[Work]\nX=1\n\n[Caf\xC3\xA9]\nPort=5\n");
    // Here C3 A9 already marks the file as UTF-8, which outweighs its CR LF line ends.
    QTest::newRow("UTF-8 file stays UTF-8")
        << QByteArray("[Caf\xC3\xA9]\r\nPort=1\r\n") << "Th\xC3\xA9"
        << "Port"
        << "5" << QByteArray("[Caf\xC3\xA9]\r\nPort=1\r\n\r\n[Th\xC3\xA9]\r\nPort=5\r\n");
    // U+6771 does not exist in Windows-1252, so the whole file is converted, old lines included.
    // The lone CR in the middle must survive the change.
    QTest::newRow("Windows-1252 file too small for a name becomes UTF-16LE")
        << QByteArray("[Caf\xE9]\r\nPort=1\rX\n") << "\xE6\x9D\xB1"
        << "Port"
        << "5" << Utf16Le(QStringLiteral("[Café]\r\nPort=1\rX\n\r\n[\u6771]\r\nPort=5\r\n"));
    // "é" in Windows-1252 after "Ã" is C3 A9, which reads as UTF-8 "é".
    QTest::newRow("Windows-1252 bytes that would read as other text: UTF-16LE")
        << QByteArray("[W\xE9]\r\n") << "\xC3\x83\xC2\xA9"
        << "Port"
        << "5" << Utf16Le(QStringLiteral("[Wé]\r\n\r\n[\u00C3\u00A9]\r\nPort=5\r\n"));
    // Only the key's line is rewritten; the header keeps its E9 and is not turned into UTF-8.
    QTest::newRow("Windows-1252 line kept byte for byte")
        << QByteArray("[Caf\xE9]\r\nPort=1\r\n") << "Caf\xC3\xA9"
        << "Port"
        << "5" << QByteArray("[Caf\xE9]\r\nPort=5\r\n");
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    IniDocument document(before);
    document.setValue(section, key, value);
    QCOMPARE(document.toBytes(), after);
}

// These inputs strain the splitting into lines: mixed and doubled line ends, a stray last byte, a
// mark with nothing after it, and noise.
void TestIniFile::unchangedFilesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only line breaks") << QByteArray("\n\r\n\n");
    QTest::newRow("lone CRs") << QByteArray("[a]\rPort=1\r\r\n\r");
    QTest::newRow("UTF-16LE, odd length") << QByteArray("\xFF\xFE[\0a\0]\0\n\0x", 11);
    QTest::newRow("UTF-8 BOM only") << QByteArray("\xEF\xBB\xBF");
    QByteArray random(4096, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(4);
    for (char &c : random)
        c = char(generator.bounded(256));
    QTest::newRow("random bytes") << random;
}

// With no setValue in between, the output must equal the input, however odd; this is what lets a
// save leave foreign lines alone.
void TestIniFile::unchangedFilesRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(IniDocument(bytes).toBytes(), bytes);
}

void TestIniFile::storeCreatesFileAtFirstWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    // Making a store creates no file, as the check after the first read confirms.
    IniFileStore store(path);
    QCOMPARE(store.readString("Home", "Port", "dflt"), QStringLiteral("dflt"));
    QVERIFY(!QFile::exists(path)); // reading creates nothing
    store.writeString("Home", "Port", "5");
    store.writeString("Home", "Active", "WiFi");
    QCOMPARE(ReadAll(path), QByteArray("[Home]\nPort=5\nActive=WiFi\n"));
    // The same store object sees what it has just written, and ignores ASCII case in both names.
    QCOMPARE(store.readString("home", "PORT", "dflt"), QStringLiteral("5"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Zorva.ini"}); // no leftovers
}

void TestIniFile::storeKeepsGarbageAround()
{
    // A file that is mostly not text, with one good section inside: what can
    // be read is read, and a write changes only its own line.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &c : noise)
        c = char(generator.bounded(256));
    // With FF FE here by chance the file would be read as UTF-16, and the header, written in
    // single bytes, would not be found.
    noise[0] = 'x'; // not a byte-order mark
    // The line break in front puts the header at the start of a line whatever byte the noise ends
    // with.
    const QByteArray before = noise + "\n[Home]\nPort=7\n" + noise;
    QByteArray expected = before;
    expected.replace("\n[Home]\nPort=7\n", "\n[Home]\nPort=8\n");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, before));
    IniFileStore store(path);
    QCOMPARE(store.readString("Home", "Port", "dflt"), QStringLiteral("7"));
    store.writeString("Home", "Port", "8");
    QCOMPARE(ReadAll(path), expected);
}

void TestIniFile::storeLimitsHugeFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    // The first section fills 14 bytes and the long line pushes [Late] to offset 4015, well past
    // the limit of 1024 used below.
    const QByteArray before = "[Home]\nPort=7\n" + QByteArray(4000, 'x') + "\n[Late]\nPort=9\n";
    QVERIFY(WriteAll(path, before));
    IniFileStore store(path, 1024);
    // What lies within the limit is read; what lies beyond is not.
    QCOMPARE(store.readString("Home", "Port", "dflt"), QStringLiteral("7"));
    // A section beyond the limit looks just like a missing one to a reader: the default comes back
    // and nothing is thrown.
    QCOMPARE(store.readString("Late", "Port", "dflt"), QStringLiteral("dflt"));
    // Writing would lose the unread rest: refused, file untouched.
    QVERIFY_THROWS_EXCEPTION(SettingsWriteError, store.writeString("Home", "Port", "8"));
    QCOMPARE(ReadAll(path), before);
}

void TestIniFile::storeHandlesManyLines()
{
    // A section of a quarter of a million short lines with the key at its
    // very end: found and changed in place, nothing else.
    const qsizetype size = 1024 * 1024;
    QByteArray filler;
    filler.reserve(size);
    filler += "[Home]\n";
    // The size starts at 7 and runs 11, 15, 16, 20, 24, 25, so two key lines and one empty line
    // alternate. Work repeated over the whole file for each line would make this test crawl.
    while (filler.size() < size)
        filler += (filler.size() % 3 ? "a=b\n" : "\n");
    // Both kinds of filler end in LF, so the key starts on a line of its own.
    const QByteArray before = filler + "Port=7\n";
    QByteArray expected = filler + "Port=8\n";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, before));
    IniFileStore store(path);
    QCOMPARE(store.readString("Home", "Port", "dflt"), QStringLiteral("7"));
    store.writeString("Home", "Port", "8");
    QCOMPARE(ReadAll(path), expected);
}

// The reason column is matched without regard to case against the system's error text, so it holds
// just the telling words.
void TestIniFile::writeFailures_data()
{
    // Tests run as root, which ignores permission bits, so most rows make the
    // write fail in ways that hold for root too.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason"); // part of the system's message
    QTest::newRow("the file's name is taken by a folder") << "folder"
                                                          << "directory";
    QTest::newRow("the folder is a file") << "parent-file"
                                          << "Not a directory";
    QTest::newRow("the folder is missing") << "no-folder"
                                           << "No such file";
    QTest::newRow("a named pipe in the file's place") << "fifo"
                                                      << "not a regular file";
    QTest::newRow("disk full (file size limit)") << "size-limit"
                                                 << "too large";
    QTest::newRow("read-only file (not as root)") << "read-only"
                                                  << "Permission denied";
}

// Prepares one obstacle, tries one save and then checks three things: the error's text, the state
// of the old file and the folder's contents.
void TestIniFile::writeFailures()
{
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // 4020 bytes, so the rewritten file cannot fit below the 1024 byte limit set further down and
    // the write has to break off.
    const QByteArray before = "[Work]\r\nPort=1\r\n; " + QByteArray(4000, 'x') + "\r\n";
    QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    if (setup == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Zorva.ini")));
    } else if (setup == QLatin1String("parent-file")) {
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("Zorvex")), "x"));
        path = dir.filePath(QStringLiteral("Zorvex/Zorva.ini"));
    } else if (setup == QLatin1String("no-folder")) {
        path = dir.filePath(QStringLiteral("gone/Zorva.ini"));
    } else if (setup == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Reading must not wait for a writer that never comes.
        QCOMPARE(IniFileStore(path).readString("Home", "Port", "dflt"), QStringLiteral("dflt"));
    } else {
        // Reached for size-limit and read-only, the two setups that start from an ordinary file.
        QVERIFY(WriteAll(path, before));
    }
    if (setup == QLatin1String("read-only")) {
        if (::geteuid() == 0)
            QSKIP("root writes to read-only files; the other rows cover failing writes");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
    }

    // RLIMIT_FSIZE holds for root too: writing past it fails with EFBIG,
    // much like a full disk. Without the signal ignored it would end the test.
    struct rlimit saved = {};
    const bool limitSize = setup == QLatin1String("size-limit");
    void (*savedHandler)(int) = SIG_DFL;
    if (limitSize) {
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit goes down. The hard limit stays, which allows a process without
        // privileges to raise the soft one again afterwards.
        small.rlim_cur = 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    // The error is kept and checked later: a failing check returns from the function at once,
    // which would leave the size limit in force for the tests that follow.
    std::optional<SettingsWriteError> error;
    try {
        IniFileStore(path).writeString("Home", "Port", "5");
    } catch (const SettingsWriteError &e) {
        error = e;
    }
    if (limitSize) {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }

    QVERIFY(error);
    // The error names the settings file the caller asked for, not a helper file the store may have
    // been writing at the time.
    QCOMPARE(error->path(), path);
    QVERIFY2(error->reason().contains(reason, Qt::CaseInsensitive), qPrintable(error->reason()));
    QVERIFY(error->userMessage().contains(path));
    QVERIFY(error->userMessage().contains(error->reason()));
    // A write that breaks off must not cost the user the old settings: the file is either replaced
    // completely or not touched.
    if (setup == QLatin1String("size-limit") || setup == QLatin1String("read-only"))
        QCOMPARE(ReadAll(path), before);
    if (setup == QLatin1String("folder"))
        QVERIFY(QFileInfo(path).isDir());
    // The pipe must still be there as a pipe, not replaced by a regular file.
    if (setup == QLatin1String("fifo"))
        QVERIFY(!QFileInfo(path).isFile() && QFileInfo::exists(path));
    // No temporary file is left behind.
    QStringList files;
    if (setup == QLatin1String("parent-file"))
        files << QStringLiteral("Zorvex");
    else if (QFileInfo(path).isFile())
        files << QStringLiteral("Zorva.ini");
    // Hidden is needed to see names that start with a dot. The pipe is missing from the expected
    // list because QDir::Files leaves out FIFOs unless System is asked for.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
}

// Saves several keys in one call. They appear in the order given, not sorted, and "B" finds the
// "b" written just before: its value 3 replaces 1 and the first spelling stays.
void TestIniFile::storeWritesKeysInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, "[Work]\r\nPort=1\r\n"));
    IniFileStore store(path);
    store.writeKeys("Home", {{"b", "1"}, {"a", "2"}, {"B", "3"}, {"c", "4"}});
    QCOMPARE(ReadAll(path), QByteArray("[Work]\r\nPort=1\r\n\r\n[Home]\r\nb=3\r\na=2\r\nc=4\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Zorva.ini"});
}

// The modes are octal. The 0444 rows have two outcomes: root replaces the file, anyone else is
// refused.
void TestIniFile::storeKeepsOwnerAndMode_data()
{
    // Tests run as root in CI, as a save under sudo does; the rows that give
    // the file to another user need root.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner"); // nobody's (65534), else the tester's
    QTest::newRow("0600") << 0600 << false;
    QTest::newRow("0640") << 0640 << false;
    QTest::newRow("0664") << 0664 << false;
    QTest::newRow("0444") << 0444 << false;
    QTest::newRow("another user's 0600") << 0600 << true;
    QTest::newRow("another user's 0640") << 0640 << true;
    QTest::newRow("another user's 0444") << 0444 << true;
}

// A replaced file is a new one that would belong to whoever saves, with a fresh mode. After a save
// as root, the owner of a 0600 file could no longer read it unless both are carried over.
void TestIniFile::storeKeepsOwnerAndMode()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    const bool root = ::geteuid() == 0;
    if (otherOwner && !root)
        QSKIP("only root can give a file to another user");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    const QByteArray before = "[Home]\nPort=1\n";
    QVERIFY(WriteAll(path, before));
    const QByteArray name = QFile::encodeName(path);
    if (otherOwner)
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    // chmod sets the bits exactly, whereas a mode given on creation would be cut by the umask.
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    struct stat old = {};
    QCOMPARE(::stat(name.constData(), &old), 0);

    IniFileStore store(path);
    // 0200 is the owner's write bit, and without root the file belongs to the tester. Replacing a
    // file needs only write access to its folder, so the refusal does not come from the rename by
    // itself.
    if (!root && !(mode & 0200)) {
        // A read-only file refuses the write, as the profile service does.
        QVERIFY_THROWS_EXCEPTION(SettingsWriteError, store.writeString("Home", "Port", "2"));
        QCOMPARE(ReadAll(path), before);
        return;
    }
    store.writeString("Home", "Port", "2");
    QCOMPARE(ReadAll(path), QByteArray("[Home]\nPort=2\n"));
    struct stat now = {};
    QCOMPARE(::stat(name.constData(), &now), 0);
    QVERIFY(now.st_ino != old.st_ino); // really replaced, not written in place
    QCOMPARE(now.st_uid, old.st_uid);
    QCOMPARE(now.st_gid, old.st_gid);
    // The mask drops the file type that st_mode also holds and keeps the permission, set-id and
    // sticky bits.
    QCOMPARE(now.st_mode & 07777, mode_t(mode));
}

// Lock holder and writer are in one process here, so the lock has to keep out a second holder
// within the process too; classic fcntl record locks, which belong to the process as a whole,
// would not.
void TestIniFile::storeWaitsForTheLock()
{
    // Another writer holds the lock for a moment: the write waits its turn.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, "[Home]\nPort=1\n"));
    // Kept in an optional so that the thread below can release the lock by destroying it while the
    // variable stays in scope.
    auto held = std::make_optional<SettingsFileLock>(path, 0);
    QVERIFY(QFile::exists(SettingsFileLock::lockPathFor(path)));
    QByteArray whileHeld;
    // Reads the file just before letting go, after giving the main thread time to reach the lock.
    // A write that had not waited would show up as Port=2 in whileHeld.
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        whileHeld = ReadAll(path);
        held.reset();
    });
    IniFileStore(path).writeString("Home", "Port", "2");
    // The join must come before whileHeld is looked at, since the other thread writes it without
    // further synchronisation.
    other.join();
    QCOMPARE(whileHeld, QByteArray("[Home]\nPort=1\n")); // it waited for the lock
    QCOMPARE(ReadAll(path), QByteArray("[Home]\nPort=2\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Zorva.ini"});
}

// The lock stays held until the function returns, so the save can only end by giving up. A store
// that waited without limit would hang here.
void TestIniFile::storeGivesUpOnAHeldLock()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    const QByteArray before = "[Home]\nPort=1\n";
    QVERIFY(WriteAll(path, before));
    const SettingsFileLock held(path, 0);
    std::optional<SettingsWriteError> error;
    try {
        IniFileStore(path, IniFileStore::DefaultMaxBytes, 200)
            .writeKeys("Home", {{"Port", "2"}, {"Active", "WiFi"}});
    } catch (const SettingsWriteError &e) {
        error = e;
    }
    QVERIFY(error);
    QVERIFY2(error->reason().contains(QStringLiteral("another program")),
             qPrintable(error->reason()));
    // The user is told the lock file's path, which helps to find out what is holding it.
    QVERIFY(error->userMessage().contains(SettingsFileLock::lockPathFor(path)));
    QCOMPARE(ReadAll(path), before); // nothing of the record written
}

// What counts is whether somebody holds the lock, not whether the file exists or what it contains.
// Otherwise one crash would block all later saves.
void TestIniFile::storeIgnoresALeftOverLockFile()
{
    // A lock file nobody holds, as a crash leaves it, is no lock.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(SettingsFileLock::lockPathFor(path), "12345\n"));
    IniFileStore(path, IniFileStore::DefaultMaxBytes, 0).writeString("Home", "Port", "2");
    QCOMPARE(ReadAll(path), QByteArray("[Home]\nPort=2\n"));
    // The save also clears the left-over lock file away, so the folder ends up with the settings
    // file alone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Zorva.ini"});
}

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
