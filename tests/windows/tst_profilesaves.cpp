#include "FileBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Windows programs under Wine saving into one settings file at once, each
// record in one locked change (win32::WriteIniKeys, driven by
// zorvex-profile-saver.exe): nothing of one save is lost to another, a lock
// held too long fails the save with the file untouched, and the lock of a
// killed holder is gone with it.
class TestProfileSaves : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyKeyOfEverySaveSurvives();
    void lockHeldTooLongThenItsHolderKilled();
};

namespace {

constexpr int kRounds = 50; // per saver, in one process start
constexpr int kKeys = 6;
const QString kWait = QStringLiteral("3000");

// Another network's section, which must stay as it is.
const QByteArray kBefore = "[Work]\r\nComPort=9\r\nActive=Serial\r\n";

// The section a saver writes in the given round, as the profile service lays
// it out.
QByteArray SectionBytes(const QByteArray &name, int round)
{
    QByteArray bytes = '[' + name + "]\r\n";
    for (int key = 1; key <= kKeys; ++key)
        bytes += "Key" + QByteArray::number(key) + '=' + name + '-' + QByteArray::number(round) +
                 '-' + QByteArray::number(key) + "\r\n";
    return bytes;
}

// A zorvex-profile-saver, started; Wine takes a while to start it, so tests
// start all they need before waiting for any.
std::unique_ptr<QProcess> StartSaver(const QStringList &args)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY")); // nothing here opens a window
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process->setProcessEnvironment(env);
    // Not our own standard error: the Wine services this start may bring up
    // would keep it open, and CTest waiting for it, until the Wine server ends.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(QStringLiteral(ZORVEX_WINE), QStringList{ZORVEX_PROFILE_SAVER} + args);
    return process;
}

// Whether the saver's first line is firstLine.
bool Said(QProcess &saver, const QByteArray &firstLine)
{
    while (!saver.canReadLine()) {
        if (!saver.waitForReadyRead(60000))
            return false;
    }
    const QByteArray line = saver.readLine().trimmed();
    if (line == firstLine)
        return true;
    qWarning() << "saver said" << line << "instead of" << firstLine << saver.readAllStandardError();
    return false;
}

// Lets a ready saver go and returns everything it printed after "ready".
QList<QByteArray> RunToEnd(QProcess &saver)
{
    saver.write("go\n");
    saver.closeWriteChannel();
    if (!saver.waitForFinished(120000))
        return {"<still running>"};
    QList<QByteArray> lines = saver.readAllStandardOutput().trimmed().split('\n');
    for (QByteArray &line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

void TestProfileSaves::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_WINE)),
             "wine is missing: bash scripts/install-deps.sh installs it");
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_PROFILE_SAVER)),
             "zorvex-profile-saver.exe was not built (g++-mingw-w64-x86-64-posix missing?)");
}

void TestProfileSaves::everyKeyOfEverySaveSurvives()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, kBefore));

    const QList<QByteArray> names{"Alpha", "Beta"};
    std::vector<std::unique_ptr<QProcess>> savers;
    for (const QByteArray &name : names)
        savers.push_back(StartSaver({QStringLiteral("save"), path, QString::fromLatin1(name),
                                     QString::number(kRounds), kWait}));
    for (auto &saver : savers)
        QVERIFY(Said(*saver, "ready"));
    // Both at once; each checks its own section after every round, under the
    // lock, and says so in its result line.
    for (auto &saver : savers) {
        saver->write("go\n");
        QVERIFY(saver->waitForBytesWritten(10000)); // now, not when the other has ended
    }
    for (auto &saver : savers) {
        QVERIFY(saver->waitForFinished(120000));
        const QByteArray output = saver->readAllStandardOutput();
        QCOMPARE(output.trimmed().split('\n').constLast().trimmed(), QByteArray("result 0 0"));
        QCOMPARE(saver->exitStatus(), QProcess::NormalExit);
        QCOMPARE(saver->exitCode(), 0);
    }

    // The other network untouched, then both sections whole, in their key
    // order, with their last round's values; in either order, as the first
    // save to arrive made its section first.
    const QByteArray after = ReadAll(path);
    const QByteArray alpha = SectionBytes("Alpha", kRounds - 1);
    const QByteArray beta = SectionBytes("Beta", kRounds - 1);
    if (after != kBefore + beta + alpha)
        QCOMPARE(after, kBefore + alpha + beta);
    // The lock file stays beside the settings file; nothing else is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("Zorva.ini"), QStringLiteral("Zorva.ini.lock")}));
}

void TestProfileSaves::lockHeldTooLongThenItsHolderKilled()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(path, kBefore));

    auto holder = StartSaver({QStringLiteral("hold"), path});
    QVERIFY(Said(*holder, "held"));
    auto early = StartSaver({QStringLiteral("save"), path, QStringLiteral("Gamma"),
                             QStringLiteral("1"), QStringLiteral("300")});
    auto late = StartSaver(
        {QStringLiteral("save"), path, QStringLiteral("Gamma"), QStringLiteral("1"), kWait});
    QVERIFY(Said(*early, "ready"));
    QVERIFY(Said(*late, "ready"));

    // Held for longer than the wait: ERROR_LOCK_VIOLATION (33), nothing written.
    QCOMPARE(RunToEnd(*early), (QList<QByteArray>{"round 0: write failed with 33", "result 33 0"}));
    QCOMPARE(early->exitCode(), 1);
    QCOMPARE(ReadAll(path), kBefore);

    // The holder dies without letting go: the system takes its lock away, and
    // the save after it finds the lock free.
    holder->kill();
    QVERIFY(holder->waitForFinished(30000));
    QCOMPARE(RunToEnd(*late), QList<QByteArray>{"result 0 0"});
    QCOMPARE(late->exitCode(), 0);
    QCOMPARE(ReadAll(path), kBefore + SectionBytes("Gamma", 0));
}

QTEST_GUILESS_MAIN(TestProfileSaves)
#include "tst_profilesaves.moc"
