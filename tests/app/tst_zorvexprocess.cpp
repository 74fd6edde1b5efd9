#include "FileBytes.h"
#include "FirstStart.h"
#include "ReadOnlyFile.h"
#include "TempConfig.h"

#include "tools/NetworkManagerMock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A settings folder on a file system that is full: a small tmpfs where one
// can be mounted, else a file-size limit for the program that the settings
// file already reaches.
class FullDisk
{
public:
    explicit FullDisk(const QString &dir) : m_dir(dir)
    {
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k") == 0;
        if (!m_mounted)
            return;
        WriteAll(QDir(dir).filePath(QStringLiteral("Zorva.ini")), kOther);
        // Fill what is left, so that no new copy of the settings file fits.
        QFile filler(QDir(dir).filePath(QStringLiteral("filler")));
        if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            const QByteArray block(1024, 'x');
            while (filler.write(block) > 0) {
            }
        }
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_dir;
    bool m_mounted = false;
};

} // namespace

// The program as a process, with the settings dialog open (a first start on
// this network), asked to end from outside.
class TestZorvexProcess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void endsOnSignal_data();
    void endsOnSignal();

private:
    NetworkManagerMock m_network;
};

void TestZorvexProcess::initTestCase()
{
    QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
    QVERIFY(m_network.setWifiNetwork("Dome AP"));
}

void TestZorvexProcess::endsOnSignal_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("signal");
    QTest::newRow("writable, SIGTERM") << "writable" << SIGTERM;
    QTest::newRow("writable, SIGHUP") << "writable" << SIGHUP;
    QTest::newRow("read-only file") << "read-only file" << SIGTERM;
    QTest::newRow("read-only folder") << "read-only folder" << SIGTERM;
    QTest::newRow("full disk") << "full disk" << SIGTERM;
    QTest::newRow("settings file is a folder") << "folder" << SIGTERM;
    QTest::newRow("file over the size limit") << "oversized" << SIGTERM;
    // Opening a named pipe for reading would wait for a writer forever.
    QTest::newRow("save lock is a named pipe") << "fifo lock" << SIGTERM;
}

void TestZorvexProcess::endsOnSignal()
{
    QFETCH(QString, file);
    QFETCH(int, signal);
    const TempConfig config;
    const QString dir = QDir(config.path()).filePath(QStringLiteral("Tarvelle/Zorvex"));
    QVERIFY(QDir().mkpath(dir));
    const QString ini = QDir(dir).filePath(QStringLiteral("Zorva.ini"));

    QProcess program;
    std::unique_ptr<ReadOnlyFile> readOnly;
    std::unique_ptr<FullDisk> full;
    qint64 sizeLimit = 0;
    if (file == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(ini));
    } else if (file == QLatin1String("oversized")) {
        QVERIFY(WriteAll(ini, kOther + "Padding=" + QByteArray(4 * 1024 * 1024, 'p') + "\r\n"));
    } else if (file == QLatin1String("fifo lock")) {
        QVERIFY(WriteAll(ini, kOther));
        QCOMPARE(::mkfifo(QFile::encodeName(ini + QStringLiteral(".lock")).constData(), 0644), 0);
    } else if (file == QLatin1String("full disk")) {
        full = std::make_unique<FullDisk>(dir);
        if (!full->mounted()) {
            // No tmpfs here: the same outcome (ENOSPC's sibling EFBIG) from a
            // file-size limit the settings file already reaches.
            QVERIFY(WriteAll(ini, kOther));
            sizeLimit = kOther.size();
        }
    } else {
        QVERIFY(WriteAll(ini, kOther));
        if (file == QLatin1String("read-only file"))
            readOnly = std::make_unique<ReadOnlyFile>(ini);
        else if (file == QLatin1String("read-only folder"))
            readOnly = std::make_unique<ReadOnlyFile>(dir);
        if (readOnly && !readOnly->isReadOnly() && file == QLatin1String("read-only file"))
            QFAIL("cannot make the settings file read-only here");
    }
    const QByteArray before = ReadAll(ini);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zorvex.ui.info=true"));
    program.setProcessEnvironment(env);
    if (sizeLimit > 0) {
        program.setChildProcessModifier([sizeLimit] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    program.start(QStringLiteral(ZORVEX_PROGRAM), {});
    QVERIFY(program.waitForStarted());

    // The first start on this network opens the settings dialog.
    QByteArray err;
    QVERIFY2(WaitForSettingsDialog(program, &err), err.constData());

    ::kill(pid_t(program.processId()), signal);
    QVERIFY2(program.waitForFinished(10000), "the program did not end");
    err += program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    VerifyOneSave(err, ini, file == QLatin1String("writable"), before);
}

QTEST_GUILESS_MAIN(TestZorvexProcess)
#include "tst_zorvexprocess.moc"
