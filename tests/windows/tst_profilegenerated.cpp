#include "KnownFaults.h"
#include "ProfileEncoding.h"
#include "ProfileToolRun.h"

#include "host/IniFileStore.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

// Generated settings files read and saved by the program and by the Windows
// profile service (Wine): lone CRs among other line ends, lines without "=",
// comments, sections and keys twice and in other case, in UTF-16LE with a
// byte-order mark, Windows-1252 and UTF-8. For each file both sides save one
// network's record into their own copy; then both read every name of the
// files from both copies. No record may be lost, mixed up or unreadable:
// - before the save, both sides read every key alike;
// - after it, each copy reads alike by both sides, the record reads back and
//   every other section reads as before.
// The seed is printed; ZORVEX_PROFILE_SEED=<seed> repeats a run.
class TestProfileGenerated : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameAsProfileService_data();
    void sameAsProfileService();
};

namespace {

constexpr int kFiles = 150;

// The encodings the files come in, and their names.
const Encoding kEncodings[] = {Encoding::Utf16LeBom, Encoding::Ansi, Encoding::Utf8};
const char *const kEncodingNames[] = {"UTF-16LE", "Windows-1252", "UTF-8"};

// Section names the files use, and read; "Café" and "CAFÉ" differ in case
// beyond ASCII, which the service tells apart: a file uses one of them, or
// now and then both.
const QStringList kAsciiSections = {QStringLiteral("Lab"), QStringLiteral("lab"),
                                    QStringLiteral("Office"), QStringLiteral("Zorvex-Demo")};
const QStringList kCafe = {QStringLiteral("Caf\u00E9"), QStringLiteral("CAF\u00C9")};
const QStringList kKeys = {QStringLiteral("ComPort"),  QStringLiteral("HostStr"),
                           QStringLiteral("Port"),     QStringLiteral("Active"),
                           QStringLiteral("Autoscan"), QStringLiteral("Arvik-60"),
                           QStringLiteral("Protocol"), QStringLiteral("Note")};

struct GeneratedFile
{
    QString name;
    QByteArray bytes;
    Encoding encoding;
    QStringList sections; // the names it uses
    QString section;      // the network saved
    QStringList faults;   // the known faults it shows
    ProfileEntries record;
    QString ours, theirs;
    // [reader 0 ours, 1 theirs][copy 0 ours, 1 theirs, 2 before the save][section][key]
    std::vector<QString> reads[2][3];
};

std::vector<GeneratedFile> files;
// Removed with its files as the test program ends.
std::unique_ptr<QTemporaryDir> scratch;
quint32 seed = 0;

QString Pick(QRandomGenerator &random, const QStringList &list)
{
    return list.at(int(random.bounded(list.size())));
}

QString Blanks(QRandomGenerator &random)
{
    static const QStringList blanks = {QString(), QString(), QStringLiteral(" "),
                                       QStringLiteral("\t"), QStringLiteral("  ")};
    return Pick(random, blanks);
}

// One file's text and the known faults it shows.
GeneratedFile Generate(QRandomGenerator &random, int number)
{
    GeneratedFile file;
    const int encoding = int(random.bounded(3));
    file.encoding = kEncodings[encoding];
    // UTF-8 files keep non-ASCII text to comments: the service reads a file
    // without byte-order mark in the ANSI code page, so "Café" in UTF-8 is
    // not its "Café" (a difference tst_profileservice lists).
    const bool asciiNames = file.encoding == Encoding::Utf8;
    const int cafe = int(random.bounded(5)); // 0 or 1: that spelling; 2: both; else none
    file.sections = kAsciiSections;
    if (!asciiNames && cafe < 2)
        file.sections << kCafe[cafe];
    if (!asciiNames && cafe == 2)
        file.sections << kCafe;
    const QStringList &sections = file.sections;
    const QStringList endings =
        random.bounded(2) == 0
            ? QStringList{Pick(
                  random, {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")})}
            : QStringList{QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
    QString text;
    bool loneCr = false, lf = false, bareRecordKey = false;
    const int lines = 3 + int(random.bounded(14));
    for (int i = 0; i < lines; ++i) {
        QString line;
        const int kind = int(random.bounded(10));
        if (kind < 3) {
            line = QLatin1Char('[') + Blanks(random) + Pick(random, sections) + Blanks(random) +
                   QLatin1Char(']') + (random.bounded(5) == 0 ? QStringLiteral(" old") : QString());
        } else if (kind < 7) {
            QString value = QString::number(random.bounded(100));
            if (random.bounded(4) == 0)
                value = QLatin1Char('"') + value + QLatin1Char('"');
            line = Pick(random, kKeys) + Blanks(random) + QLatin1Char('=') + Blanks(random) + value;
        } else if (kind == 7) {
            line = random.bounded(2) ? QStringLiteral("; Caf\u00E9 \u20AC note")
                                     : QStringLiteral("# old entry");
        } else if (kind == 8) {
            line = random.bounded(4) ? QStringLiteral("stray words") : Pick(random, kKeys);
            bareRecordKey = bareRecordKey || kKeys.contains(line);
        }
        const QString ending = Pick(random, endings);
        loneCr = loneCr || ending == u"\r";
        lf = lf || ending != u"\r";
        text += Blanks(random) + line + ending;
    }
    // A file from Windows: without one character outside ASCII, a file with
    // LF or CR line ends reads as made on Linux, and the program adds UTF-8.
    if (file.encoding == Encoding::Ansi &&
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        const QString ending = Pick(random, endings);
        loneCr = loneCr || ending == u"\r";
        lf = lf || ending != u"\r";
        text.prepend(QStringLiteral("; Caf\u00E9 \u20AC note") + ending);
    }
    file.section = Pick(random, sections);
    file.bytes = Encode(text, file.encoding);
    file.name = QStringLiteral("%1 %2, saving [%3]")
                    .arg(number)
                    .arg(QLatin1String(kEncodingNames[encoding]), file.section);
    for (const QString &key : kKeys.mid(0, 7))
        file.record.append({key, QString::number(random.bounded(1000))});

    if (loneCr && lf)
        file.faults << QStringLiteral("lone-cr");
    if (bareRecordKey)
        file.faults << QStringLiteral("bare-key");
    if (!asciiNames && cafe == 2)
        file.faults << QStringLiteral("unicode-case");
    if (file.encoding == Encoding::Ansi &&
        file.section.startsWith(QStringLiteral("caf"), Qt::CaseInsensitive))
        file.faults << QStringLiteral("ansi-save");
    return file;
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

const QString kNone = QStringLiteral("<none>");

} // namespace

void TestProfileGenerated::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_PROFILE_TOOL)),
             "zorvex-profile-tool.exe was not built (g++-mingw-w64-x86-64-posix missing?)");
    bool given = false;
    seed = qEnvironmentVariable("ZORVEX_PROFILE_SEED").toUInt(&given);
    if (!given)
        seed = QRandomGenerator::global()->generate();
    qInfo("seed %u (ZORVEX_PROFILE_SEED=%u repeats this run)", seed, seed);
    scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch->isValid());

    // Files showing a fault being fixed are left out until its name leaves
    // tests/fuzz/known-faults.
    const QStringList known = KnownFaults(QStringLiteral(ZORVEX_KNOWN_FAULTS));
    QRandomGenerator random(seed);
    int left = 0;
    for (int n = 0; files.size() < size_t(kFiles); ++n) {
        GeneratedFile file = Generate(random, n);
        bool skip = false;
        for (const QString &fault : file.faults)
            skip = skip || known.contains(fault);
        if (skip) {
            ++left;
            continue;
        }
        file.ours = scratch->filePath(QStringLiteral("ours-%1.ini").arg(n));
        file.theirs = scratch->filePath(QStringLiteral("theirs-%1.ini").arg(n));
        QVERIFY(Write(file.ours, file.bytes) && Write(file.theirs, file.bytes));
        files.push_back(file);
    }
    qInfo("%d generated files left out for known faults (tests/fuzz/known-faults)", left);

    // The service: a read of every name before the save, the save, then a
    // read of every name from both copies. The program: the same.
    QStringList commands;
    for (GeneratedFile &file : files) {
        for (const QString &section : file.sections) {
            for (const QString &key : kKeys)
                commands << ProfileReadCommand(file.theirs, section, key, kNone);
        }
        for (const auto &[key, value] : file.record)
            commands << ProfileWriteCommand(file.theirs, file.section, key, value);
        for (const QString &path : {file.ours, file.theirs}) {
            for (const QString &section : file.sections) {
                for (const QString &key : kKeys)
                    commands << ProfileReadCommand(path, section, key, kNone);
            }
        }
        // Ours, before the service's copy changes: the save and the reads
        // of our copy; the service's copy is read below, after the run.
        for (const QString &section : file.sections) {
            for (const QString &key : kKeys)
                file.reads[0][2].push_back(IniFileStore(file.ours).readString(section, key, kNone));
        }
        IniFileStore(file.ours).writeKeys(file.section, file.record);
    }
    const QList<QByteArray> results = RunProfileTool(scratch->path(), commands);
    QCOMPARE(results.size(), commands.size());

    qsizetype next = 0;
    for (GeneratedFile &file : files) {
        const auto readAll = [&](std::vector<QString> &into) {
            for (qsizetype i = 0; i < file.sections.size() * kKeys.size(); ++i)
                into.push_back(FromUnits(results[next++]));
        };
        readAll(file.reads[1][2]);
        for (qsizetype i = 0; i < file.record.size(); ++i)
            QCOMPARE(results[next++], QByteArray("ok"));
        readAll(file.reads[1][0]);
        readAll(file.reads[1][1]);
        for (int copy = 0; copy < 2; ++copy) {
            const QString path = copy ? file.theirs : file.ours;
            for (const QString &section : file.sections) {
                for (const QString &key : kKeys)
                    file.reads[0][copy].push_back(
                        IniFileStore(path).readString(section, key, kNone));
            }
        }
    }
}

void TestProfileGenerated::sameAsProfileService_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < files.size(); ++i)
        QTest::newRow(qPrintable(files[i].name)) << int(i);
}

void TestProfileGenerated::sameAsProfileService()
{
    QFETCH(int, index);
    const GeneratedFile &file = files[size_t(index)];
    const auto where = [&](int section, int key, const char *what) {
        return QStringLiteral("seed %1, [%2] %3: %4\nfile %5")
            .arg(seed)
            .arg(file.sections[section], kKeys[key], QLatin1String(what),
                 QString::fromLatin1(file.bytes.toPercentEncoding(" []=;#")));
    };
    const int keys = int(kKeys.size());
    for (int s = 0; s < file.sections.size(); ++s) {
        // The service matches names ignoring the case of ASCII letters only.
        const bool saved =
            file.sections[s].toLatin1().toLower() == file.section.toLatin1().toLower();
        for (int k = 0; k < keys; ++k) {
            const size_t at = size_t(s * keys + k);
            QVERIFY2(file.reads[0][2][at] == file.reads[1][2][at],
                     qPrintable(where(s, k, "read alike before the save")));
            for (int copy = 0; copy < 2; ++copy) {
                QVERIFY2(
                    file.reads[0][copy][at] == file.reads[1][copy][at],
                    qPrintable(where(
                        s, k, copy ? "the service's copy read alike" : "our copy read alike")));
                const QString expected =
                    saved && k < file.record.size() ? file.record[k].second : file.reads[1][2][at];
                QVERIFY2(file.reads[1][copy][at] == expected,
                         qPrintable(where(
                             s, k, saved ? "the record reads back" : "another section unchanged")));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestProfileGenerated)
#include "tst_profilegenerated.moc"
