#include "ProfileEncoding.h"
#include "ProfileToolRun.h"

#include "host/IniFileStore.h"
#include "host/SettingsWriteError.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// The program's Linux settings file against the Windows profile service
// (Wine's GetPrivateProfileStringW / WritePrivateProfileStringW, driven by
// zorvex-profile-tool.exe): the same starting files and the same reads and
// writes through both must give the same values and the same bytes, or the
// difference is listed beside its case with the reason it is kept.
class TestProfileService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameAsProfileService_data();
    void sameAsProfileService();
};

namespace {

// How our result may differ from the profile service's. Each starting file
// below says, per operation, which one holds; the test fails when a case
// differs otherwise, or no longer differs at all.
enum class Difference
{
    // Same value read; same bytes written.
    None,
    // Same values, other layout. The profile service here (Wine) writes the
    // whole file anew in its own layout: CR LF line ends, every line trimmed,
    // blank lines and text after a header's "]" dropped, a final line end
    // added, no blank line before a new section. We rewrite only the line
    // that changes and keep every other byte, so a file keeps its own line
    // ends (a new file on Linux gets LF) and its comments' spacing; a new
    // section gets a blank line before it, as Windows itself writes.
    // Checked: our file in that layout is byte for byte the service's file,
    // and each side reads the other's file alike.
    Layout,
    // A UTF-16LE file without byte-order mark: the service reads it as ANSI
    // text, so neither side finds its sections. Writing, the service keeps
    // only what it could read and the file's text is lost; we keep those
    // bytes and add the section after them. Checked: nothing of the file is
    // lost, and both sides read the new value from either file.
    Utf16WithoutBom,
    // A non-ASCII name in a UTF-8 file without byte-order mark: the service
    // reads such a file in the ANSI code page, so our "Café" (UTF-8) is
    // not its "Café" and it adds an ANSI section of its own. We keep UTF-8:
    // Linux hands us network names as UTF-8 and Linux tools read the file so.
    // (Lines that are not UTF-8, as the service's ANSI ones, we read as
    // Windows-1252, so files from Windows read right.) Checked: each side
    // reads back what it wrote.
    Utf8Name,
};

// One starting file: its text with "\n" line ends, how they are written, and
// the section the operations use.
struct StartFile
{
    const char *name;
    QString text;
    QByteArray newline;
    Encoding encoding;
    QString section;
    Difference read, change, add, newSection;
    bool exists = true;
};

struct Operation
{
    const char *name;
    Difference StartFile::*difference; // nullptr: always the same
    bool write;
    QString key;
    QString value; // written, or the default of a read
    bool inOtherSection = false;
};

QByteArray Bytes(const StartFile &file)
{
    QString text = file.text;
    text.replace(QLatin1Char('\n'), QString::fromLatin1(file.newline));
    return Encode(text, file.encoding);
}

const QString kDemo = QStringLiteral("Zorvex-Demo");
const QString kDemoFile = QStringLiteral("[Zorvex-Demo]\nComPort=3\nPort=54372\n");

std::vector<StartFile> StartFiles()
{
    const QByteArray lf("\n"), crlf("\r\n"), cr("\r");
    using E = Encoding;
    const Difference same = Difference::None, layout = Difference::Layout;
    return {
        {"no file", {}, crlf, E::Utf8, kDemo, same, layout, layout, layout, false},
        {"empty file", {}, crlf, E::Utf8, kDemo, same, layout, layout, layout},
        {"UTF-8, LF", kDemoFile, lf, E::Utf8, kDemo, same, layout, layout, layout},
        {"UTF-8, CRLF", kDemoFile, crlf, E::Utf8, kDemo, same, same, same, layout},
        {"UTF-8, CR only", kDemoFile, cr, E::Utf8, kDemo, same, layout, layout, layout},
        {"UTF-8 with BOM", kDemoFile, crlf, E::Utf8Bom, kDemo, same, same, same, layout},
        {"UTF-16LE with BOM", kDemoFile, crlf, E::Utf16LeBom, kDemo, same, same, same, layout},
        {"UTF-16BE with BOM", kDemoFile, crlf, E::Utf16BeBom, kDemo, same, same, same, layout},
        {"UTF-16LE without BOM", kDemoFile, crlf, E::Utf16Le, kDemo, same,
         Difference::Utf16WithoutBom, Difference::Utf16WithoutBom, Difference::Utf16WithoutBom},
        {"UTF-16LE with BOM, LF", kDemoFile, lf, E::Utf16LeBom, kDemo, same, layout, layout,
         layout},
        {"UTF-16BE with BOM, CR only", kDemoFile, cr, E::Utf16BeBom, kDemo, same, layout, layout,
         layout},
        {"UTF-16LE, non-ASCII section", QStringLiteral("[Caf\u00E9 \u20AC]\nPort=54372\n"), crlf,
         E::Utf16LeBom, QStringLiteral("Caf\u00E9 \u20AC"), same, same, same, layout},
        {"UTF-8, non-ASCII section", QStringLiteral("[Caf\u00E9]\nPort=54372\n"), crlf, E::Utf8,
         QStringLiteral("Caf\u00E9"), Difference::Utf8Name, Difference::Utf8Name,
         Difference::Utf8Name, layout},
        {"ANSI, non-ASCII section", QStringLiteral("[Caf\u00E9 \u20AC]\nPort=54372\n"), crlf,
         E::Ansi, QStringLiteral("Caf\u00E9 \u20AC"), same, same, same, layout},
        {"blank lines and comments",
         QStringLiteral("; Zorvex settings\n\n[Other]\nPort=1\n\n; the demo network\n"
                        "[Zorvex-Demo]\n# old port 2\nComPort=3\n\nPort=54372\n\n\n[Last]\nX=1\n"),
         crlf, E::Utf8, kDemo, same, layout, layout, layout},
        {"odd case", QStringLiteral("[zORVEX-demo]\ncomPORT=3\nPORT=54372\n"), crlf, E::Utf8, kDemo,
         same, same, same, layout},
        {"duplicate sections",
         QStringLiteral("[Zorvex-Demo]\nComPort=3\n[Other]\nPort=1\n[ZORVEX-DEMO]\nPort=54372\n"),
         crlf, E::Utf8, kDemo, same, same, same, layout},
        {"spaces around =",
         QStringLiteral("  [ Zorvex-Demo ]  \n  ComPort = 3\n\tPort  =  54372  \n"), crlf, E::Utf8,
         kDemo, same, layout, layout, layout},
        {"value with =", QStringLiteral("[Zorvex-Demo]\nHostStr=a=b\nComPort==3\nPort=54372\n"),
         crlf, E::Utf8, kDemo, same, same, same, layout},
        {"section name with ]", QStringLiteral("[Lab [5G]] old\nComPort=3\nPort=54372\n"), crlf,
         E::Utf8, QStringLiteral("Lab [5G]"), same, layout, layout, layout},
        {"section name with spaces", QStringLiteral("[ My  Lab ]\nComPort=3\nPort=54372\n"), crlf,
         E::Utf8, QStringLiteral("My  Lab"), same, layout, layout, layout},
        {"quoted value", QStringLiteral("[Zorvex-Demo]\nComPort='3'\nPort=\"54372\"\n"), crlf,
         E::Utf8, kDemo, same, same, same, layout},
        {"line without =", QStringLiteral("[Zorvex-Demo]\nstray words\nComPort=3\nPort=54372\n"),
         crlf, E::Utf8, kDemo, same, same, same, layout},
        {"missing final line end", QStringLiteral("[Zorvex-Demo]\nComPort=3\nPort=54372"), crlf,
         E::Utf8, kDemo, same, layout, same, layout},
        {"missing final line end, LF", QStringLiteral("[Zorvex-Demo]\nComPort=3\nPort=54372"), lf,
         E::Utf8, kDemo, same, layout, layout, layout},
    };
}

const std::vector<Operation> &Operations()
{
    static const std::vector<Operation> operations = {
        {"read key", &StartFile::read, false, QStringLiteral("port"), QStringLiteral("<none>")},
        {"read missing key", nullptr, false, QStringLiteral("Protocol"), QStringLiteral("-1")},
        {"change key", &StartFile::change, true, QStringLiteral("Port"), QStringLiteral("1234")},
        {"new key", &StartFile::add, true, QStringLiteral("Active"), QStringLiteral("WiFi")},
        {"new section", &StartFile::newSection, true, QStringLiteral("ComPort"),
         QStringLiteral("7"), true},
    };
    return operations;
}

const QString kOtherSection = QStringLiteral("Lab");

// One starting file and one operation, done by both sides.
struct Case
{
    QString name;
    StartFile file;
    Operation operation;
    QString ours;      // our file
    QString theirs;    // the profile service's file
    QString oursValue; // the read, or "ok" / the error of the write
    QString theirsValue;
    // After a write, the written key and "ComPort" as each side reads each
    // side's file: [reader][file][key], reader and file 0 = ours, 1 = theirs.
    QString reads[2][2][2];
};

std::vector<Case> cases;
// Removed with its files as the test program ends.
std::unique_ptr<QTemporaryDir> scratch;

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

QString Trim(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The file as the profile service here writes a file it has read: the same
// encoding and byte-order mark; lines split at LF (at CR where no LF follows
// any more), trimmed, blank ones dropped; headers up to their last "]", keys
// and values trimmed around "="; every line ended by CR LF.
QByteArray WineLayout(const QByteArray &bytes)
{
    QByteArray bom;
    QString text;
    bool utf16 = false, bigEndian = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bom = bytes.left(3);
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        bom = bytes.left(2);
        utf16 = true;
        bigEndian = bytes.startsWith("\xFE\xFF");
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const uchar a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
            text += QChar(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
        }
    } else {
        text = QString::fromLatin1(bytes); // byte for byte, as the service keeps ANSI
    }

    QString out;
    for (qsizetype pos = 0; pos < text.size();) {
        const bool lfAhead = text.indexOf(u'\n', pos) >= 0;
        qsizetype end = text.indexOf(lfAhead ? u'\n' : u'\r', pos);
        if (end < 0)
            end = text.size();
        QString line = Trim(text.mid(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty())
            continue;
        const qsizetype close = line.lastIndexOf(u']');
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'[') && close > 0)
            line = QLatin1Char('[') + Trim(line.mid(1, close - 1)) + QLatin1Char(']');
        else if (equals >= 0)
            line = Trim(line.left(equals)) + QLatin1Char('=') + Trim(line.mid(equals + 1));
        out += line + QStringLiteral("\r\n");
    }

    QByteArray result = bom;
    if (!utf16)
        return result + (bom.isEmpty() ? out.toLatin1() : out.toUtf8());
    for (const QChar c : out) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        result.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return result;
}

QString SectionOf(const Case &c)
{
    return c.operation.inOtherSection ? kOtherSection : c.file.section;
}

} // namespace

void TestProfileService::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_WINE)),
             "wine is missing: bash scripts/install-deps.sh installs it");
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_PROFILE_TOOL)),
             "zorvex-profile-tool.exe was not built (g++-mingw-w64-x86-64-posix missing?)");
    scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch->isValid());

    QStringList commands;
    int number = 0;
    for (const StartFile &file : StartFiles()) {
        for (const Operation &operation : Operations()) {
            Case c;
            c.name =
                QLatin1String(file.name) + QStringLiteral(" / ") + QLatin1String(operation.name);
            c.file = file;
            c.operation = operation;
            ++number;
            c.ours = scratch->filePath(QStringLiteral("ours-%1.ini").arg(number));
            c.theirs = scratch->filePath(QStringLiteral("theirs-%1.ini").arg(number));
            for (const QString &path : {c.ours, c.theirs}) {
                if (!file.exists)
                    continue;
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                QVERIFY(f.write(Bytes(file)) == Bytes(file).size());
            }
            commands << (operation.write
                             ? ProfileWriteCommand(c.theirs, SectionOf(c), operation.key,
                                                   operation.value)
                             : ProfileReadCommand(c.theirs, SectionOf(c), operation.key,
                                                  operation.value));
            cases.push_back(c);
        }
    }
    const QList<QByteArray> first = RunProfileTool(scratch->path(), commands);
    QCOMPARE(first.size(), qsizetype(cases.size()));

    // Our side, through the store the program uses.
    QStringList crossReads;
    for (size_t i = 0; i < cases.size(); ++i) {
        Case &c = cases[i];
        IniFileStore store(c.ours);
        if (c.operation.write) {
            c.theirsValue = QString::fromLatin1(first[qsizetype(i)]);
            try {
                store.writeString(SectionOf(c), c.operation.key, c.operation.value);
                c.oursValue = QStringLiteral("ok");
            } catch (const SettingsWriteError &e) {
                c.oursValue = QString::fromUtf8(e.what());
            }
            const QString keys[2] = {c.operation.key, QStringLiteral("ComPort")};
            const QString files[2] = {c.ours, c.theirs};
            for (int f = 0; f < 2; ++f) {
                for (int k = 0; k < 2; ++k) {
                    c.reads[0][f][k] =
                        IniFileStore(files[f]).readString(SectionOf(c), keys[k], "<none>");
                    crossReads << ProfileReadCommand(files[f], SectionOf(c), keys[k], "<none>");
                }
            }
        } else {
            c.theirsValue = FromUnits(first[qsizetype(i)]);
            c.oursValue = store.readString(SectionOf(c), c.operation.key, c.operation.value);
        }
    }
    const QList<QByteArray> second = RunProfileTool(scratch->path(), crossReads);
    QCOMPARE(second.size(), crossReads.size());
    qsizetype next = 0;
    for (Case &c : cases) {
        if (!c.operation.write)
            continue;
        for (int f = 0; f < 2; ++f) {
            for (int k = 0; k < 2; ++k)
                c.reads[1][f][k] = FromUnits(second[next++]);
        }
    }
}

void TestProfileService::sameAsProfileService_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases[i].name)) << int(i);
}

void TestProfileService::sameAsProfileService()
{
    QFETCH(int, index);
    const Case &c = cases[size_t(index)];
    const Difference difference =
        c.operation.difference ? c.file.*(c.operation.difference) : Difference::None;
    const QString value = c.operation.value;

    if (!c.operation.write) {
        if (difference == Difference::Utf8Name) {
            QCOMPARE(c.oursValue, QStringLiteral("54372"));
            QCOMPARE(c.theirsValue, value); // the default: no such section for the service
            return;
        }
        QCOMPARE(c.oursValue, c.theirsValue);
        return;
    }

    QCOMPARE(c.oursValue, QStringLiteral("ok"));
    QCOMPARE(c.theirsValue, QStringLiteral("ok"));
    const QByteArray start = c.file.exists ? Bytes(c.file) : QByteArray();
    const QByteArray ours = FileBytes(c.ours);
    const QByteArray theirs = FileBytes(c.theirs);
    // reads[reader][file][key]: 0 = ours, 1 = the service's; key 0 is the
    // one written, key 1 "ComPort".
    const auto &reads = c.reads;
    // Each side reads back what it wrote.
    QCOMPARE(reads[0][0][0], value);
    QCOMPARE(reads[1][1][0], value);

    switch (difference) {
    case Difference::None:
    case Difference::Layout:
        for (int file = 0; file < 2; ++file) {
            for (int key = 0; key < 2; ++key)
                QCOMPARE(reads[0][file][key], reads[1][file][key]);
        }
        QCOMPARE(reads[0][0][1], reads[1][1][1]);
        if (difference == Difference::None) {
            QCOMPARE(ours, theirs);
        } else {
            QVERIFY2(ours != theirs, "the same bytes now: this case needs no difference listed");
            QCOMPARE(WineLayout(ours), theirs);
        }
        break;
    case Difference::Utf16WithoutBom:
        QVERIFY2(ours.startsWith(start), "the file's bytes are kept");
        QVERIFY(ours != theirs);
        QCOMPARE(reads[0][1][0], value);
        QCOMPARE(reads[1][0][0], value);
        break;
    case Difference::Utf8Name:
        QVERIFY(ours != theirs);
        // The service added its own section, in ANSI, after the UTF-8 one.
        QCOMPARE(theirs, WineLayout(start) + c.file.section.toLatin1().prepend('[') + "]\r\n" +
                             c.operation.key.toLatin1() + '=' + value.toLatin1() + "\r\n");
        break;
    }
}

QTEST_GUILESS_MAIN(TestProfileService)
#include "tst_profileservice.moc"
