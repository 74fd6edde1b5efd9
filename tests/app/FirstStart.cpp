#include "FirstStart.h"

#include "FileBytes.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

bool WaitForSettingsDialog(QProcess &program, QByteArray *err)
{
    QElapsedTimer clock;
    clock.start();
    while (!err->contains("settings dialog shown") && clock.elapsed() < 30000 &&
           program.state() == QProcess::Running) {
        program.waitForReadyRead(200);
        *err += program.readAllStandardError();
    }
    return err->contains("settings dialog shown");
}

void VerifyOneSave(const QByteArray &err, const QString &ini, bool writable,
                   const QByteArray &before)
{
    const QString log = QString::fromLocal8Bit(err);
    QCOMPARE(log.count(QStringLiteral("saving the settings of")), 1);
    if (writable) {
        QCOMPARE(log.count(kError), 0);
        // ComPort depends on this machine's serial ports; the rest does not.
        const QByteArray after = ReadAll(ini);
        QVERIFY2(after.startsWith(QByteArray(kOther + "\r\n[Dome AP]\r\n")), after.constData());
        QVERIFY2(after.endsWith("HostStr=192.168.77.1\r\nPort=54372\r\n"
                                "Autoscan=0\r\nArvik-60=0\r\nProtocol=-1\r\n"),
                 after.constData());
    } else {
        QCOMPARE(log.count(kError), 1);
        QCOMPARE(ReadAll(ini), before);
    }
}
