#include "SaverRecords.h"

#include "FileBytes.h"
#include "host/SettingsFileLock.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

// Two programs saving into one settings file at once, each through the real
// settings code in its own process (zorvex-test-saver).
class TestConcurrentSaves : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyKeyOfEverySaveSurvives();
    void lockOfAKilledProcessIsTakenOver();
};

namespace {

constexpr int kSaves = 100; // per process
const QByteArray kNewline("\r\n");

// Sections of other networks, in a file written by hand: must stay byte for byte.
const QByteArray kBefore = "; kept as it is\r\n"
                           "[Work]\r\n"
                           "ComPort=9\r\n"
                           "Active=Serial\r\n"
                           "\r\n"
                           "[Caf\xE9]\n"
                           "Port=\"5\"\n";

// A saver that has started and is waiting for its go.
std::unique_ptr<QProcess> StartSaver(const QStringList &args, const QByteArray &firstLine)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(ZORVEX_TEST_SAVER), args);
    if (!process->waitForStarted(10000))
        return nullptr;
    while (!process->canReadLine()) {
        if (!process->waitForReadyRead(10000))
            return nullptr;
    }
    if (process->readLine().trimmed() != firstLine)
        return nullptr;
    return process;
}

// The section a saver's record makes when the file's lines end in CR LF.
QByteArray SectionBytes(const QString &name, int i)
{
    QByteArray bytes = '[' + SaverNetwork(name, i).toUtf8() + ']' + kNewline;
    for (const QString &line : SaverLines(name, i))
        bytes += line.toUtf8() + kNewline;
    return bytes;
}

} // namespace

void TestConcurrentSaves::everyKeyOfEverySaveSurvives()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, kBefore));

    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Beta")};
    std::vector<std::unique_ptr<QProcess>> savers;
    for (const QString &name : names) {
        savers.push_back(StartSaver({"save", path, name, QString::number(kSaves)}, "ready"));
        QVERIFY(savers.back());
    }
    for (auto &saver : savers) { // both at once
        saver->write("go\n");
        QVERIFY(saver->waitForBytesWritten(10000));
    }
    for (auto &saver : savers) {
        QVERIFY(saver->waitForFinished(60000));
        QCOMPARE(saver->exitStatus(), QProcess::NormalExit);
        QCOMPARE(saver->exitCode(), 0);
    }

    // The old part first, untouched; then one section per save, each after a
    // blank line, holding every key of the record in order, with each program's
    // sections in the order it saved them.
    const QByteArray after = ReadAll(path);
    QVERIFY(after.startsWith(kBefore));
    QHash<QString, int> next; // per program: the save whose section comes next
    qsizetype pos = kBefore.size();
    int sections = 0;
    while (pos < after.size()) {
        QVERIFY2(after.mid(pos, 3) == QByteArray(kNewline + '['), after.mid(pos, 80).constData());
        pos += kNewline.size();
        const qsizetype close = after.indexOf(']', pos);
        QVERIFY(close > pos);
        const QString network = QString::fromUtf8(after.mid(pos + 1, close - pos - 1));
        const QString name = network.section(QLatin1Char('-'), 0, 0);
        QVERIFY2(names.contains(name), qPrintable(network));
        const int i = next.value(name);
        QCOMPARE(network, SaverNetwork(name, i));
        const QByteArray expected = SectionBytes(name, i);
        QCOMPARE(after.mid(pos, expected.size()), expected);
        pos += expected.size();
        next[name] = i + 1;
        ++sections;
    }
    QCOMPARE(sections, 2 * kSaves);
    QCOMPARE(next.value(names[0]), kSaves);
    QCOMPARE(next.value(names[1]), kSaves);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Zorva.ini"});
}

void TestConcurrentSaves::lockOfAKilledProcessIsTakenOver()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, kBefore));

    // Held by a program with a strict umask (root's, say): the lock file is
    // still readable by all, so whoever finds it left behind can lock it.
    const mode_t umask = ::umask(077);
    auto holder = StartSaver({"hold", path}, "held");
    ::umask(umask);
    QVERIFY(holder);
    struct stat lockFile = {};
    QCOMPARE(::stat(QFile::encodeName(SettingsFileLock::lockPathFor(path)).constData(), &lockFile),
             0);
    QCOMPARE(lockFile.st_mode & 0777, mode_t(0644));
    auto saver = StartSaver({"save", path, "Gamma", "1"}, "ready");
    QVERIFY(saver);
    saver->write("go\n");
    QVERIFY(saver->waitForBytesWritten(10000));
    // While the lock is held, the save waits and writes nothing.
    QVERIFY(!saver->waitForFinished(300));
    QCOMPARE(ReadAll(path), kBefore);

    // The holder dies without letting go: its lock goes with it.
    holder->kill();
    QVERIFY(holder->waitForFinished(10000));
    QVERIFY(saver->waitForFinished(10000));
    QCOMPARE(saver->exitCode(), 0);
    QCOMPARE(ReadAll(path), QByteArray(kBefore + kNewline + SectionBytes("Gamma", 0)));
    QVERIFY(!QFile::exists(SettingsFileLock::lockPathFor(path)));
}

QTEST_GUILESS_MAIN(TestConcurrentSaves)
#include "tst_concurrentsaves.moc"
