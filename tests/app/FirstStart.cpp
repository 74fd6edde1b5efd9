/*
 * Watches a program's first start through its standard error, then checks what its end left in the
 * settings file. WaitForSettingsDialog gathers the output, and VerifyOneSave counts messages in
 * such output and compares the file's bytes.
 */
#include "FirstStart.h"

#include "FileBytes.h"
#include "RecordLines.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

bool WaitForSettingsDialog(QProcess &program, QByteArray *err)
{
    QElapsedTimer clock;
    clock.start();
    // Waiting in slices of 200 ms lets the loop notice an exit or the time limit. Output is
    // appended, so text already in *err counts too.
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
        // A new network's record: every default but the port.
        QVERIFY2(after.endsWith(Joined(SavedLines(NetworkRecord()), "\r\n").toUtf8()),
                 after.constData());
    } else {
        // An unwritable file must give exactly one error and keep its bytes.
        QCOMPARE(log.count(kError), 1);
        QCOMPARE(ReadAll(ini), before);
    }
}
