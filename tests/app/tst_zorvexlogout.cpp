#include "FileBytes.h"
#include "FirstStart.h"
#include "ReadOnlyFile.h"
#include "TempConfig.h"
#include "VirtualDisplay.h"

#include "tools/NetworkManagerMock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// Reads a process's standard output into *out until it holds a line equal to
// (or starting with) `line`, the process ends or the time is up.
bool WaitForLine(QProcess &process, QByteArray *out, const QByteArray &line, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    const auto seen = [&] {
        for (const QByteArray &each : out->split('\n')) {
            if (each.startsWith(line))
                return true;
        }
        return false;
    };
    while (!seen() && clock.elapsed() < ms && process.state() == QProcess::Running) {
        process.waitForReadyRead(200);
        *out += process.readAllStandardOutput();
    }
    return seen();
}

} // namespace

// The program on a real X server, registered with a session manager, with the
// settings dialog open (a first start on this network), when the user logs out.
class TestZorvexLogout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void endsOnLogout_data();
    void endsOnLogout();

private:
    NetworkManagerMock m_network;
    VirtualDisplay m_display;
    QString m_displayName;
};

void TestZorvexLogout::initTestCase()
{
    QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
    QVERIFY(m_network.setWifiNetwork("Dome AP"));

    QString error;
    QVERIFY2(m_display.start(&error), qPrintable(error));
    m_displayName = m_display.name();
}

void TestZorvexLogout::cleanupTestCase()
{
    m_display.stop();
}

void TestZorvexLogout::endsOnLogout_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("command");
    QTest::newRow("writable, save both, interaction allowed") << true << "logout both any";
    QTest::newRow("writable, save both, no interaction") << true << "logout both none";
    QTest::newRow("writable, save global") << true << "logout global none";
    QTest::newRow("writable, save local") << true << "logout local none";
    QTest::newRow("read-only file, save both, interaction allowed") << false << "logout both any";
    QTest::newRow("read-only file, save local") << false << "logout local any";
}

void TestZorvexLogout::endsOnLogout()
{
    QFETCH(bool, writable);
    QFETCH(QString, command);
    const TempConfig config;
    const QString dir = QDir(config.path()).filePath(QStringLiteral("Tarvelle/Zorvex"));
    QVERIFY(QDir().mkpath(dir));
    const QString ini = QDir(dir).filePath(QStringLiteral("Zorva.ini"));
    QVERIFY(WriteAll(ini, kOther));
    std::unique_ptr<ReadOnlyFile> readOnly;
    if (!writable) {
        readOnly = std::make_unique<ReadOnlyFile>(ini);
        QVERIFY2(readOnly->isReadOnly(), "cannot make the settings file read-only here");
    }
    const QByteArray before = ReadAll(ini);

    QProcess manager;
    manager.start(QStringLiteral(SESSION_MANAGER_PROGRAM), {});
    QVERIFY(manager.waitForStarted());
    QByteArray said;
    QVERIFY2(WaitForLine(manager, &said, "local/"), manager.readAllStandardError().constData());
    const QString address = QString::fromLatin1(said.left(said.indexOf('\n')));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_displayName);
    env.insert(QStringLiteral("SESSION_MANAGER"), address);
    // No authority file of the user's, and no session bus: neither is needed.
    env.insert(QStringLiteral("ICEAUTHORITY"), QDir(config.path()).filePath(QStringLiteral("ice")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + QDir(config.path()).filePath(QStringLiteral("none")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), config.path());
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zorvex.ui.info=true"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZORVEX_PROGRAM), {});
    QVERIFY(program.waitForStarted());

    // The first start on this network opens the settings dialog.
    QByteArray err;
    QVERIFY2(WaitForSettingsDialog(program, &err), err.constData());
    QVERIFY2(WaitForLine(manager, &said, "registered "), said.constData());

    manager.write(command.toLatin1() + '\n');
    QVERIFY(manager.waitForBytesWritten(5000));
    if (!program.waitForFinished(15000)) {
        said += manager.readAllStandardOutput();
        err += program.readAllStandardError();
        QFAIL(
            qPrintable(QStringLiteral("the program did not end\nsession manager:\n%1\nprogram:\n%2")
                           .arg(QString::fromLocal8Bit(said), QString::fromLocal8Bit(err))));
    }
    err += program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    manager.closeWriteChannel();
    QVERIFY(manager.waitForFinished(5000));
    said += manager.readAllStandardOutput();
    // What the session manager saw, in order: the program saved when asked,
    // then closed its connection itself (on SaveYourself with a global save,
    // or on the Die that follows a local one). No request to interact: nobody
    // had to answer anything.
    QStringList seen;
    for (const QByteArray &line : said.split('\n').mid(1)) {
        if (line.startsWith("registered "))
            seen << QStringLiteral("registered");
        else if (line.startsWith("save-yourself sent "))
            seen << QStringLiteral("save-yourself sent");
        else if (!line.isEmpty())
            seen << QString::fromLatin1(line);
    }
    QCOMPARE(seen, QStringList({QStringLiteral("registered"), QStringLiteral("save-yourself sent"),
                                QStringLiteral("save-yourself-done 1"), QStringLiteral("die sent"),
                                QStringLiteral("connection closed")}));

    VerifyOneSave(err, ini, writable, before);
}

QTEST_GUILESS_MAIN(TestZorvexLogout)
#include "tst_zorvexlogout.moc"
