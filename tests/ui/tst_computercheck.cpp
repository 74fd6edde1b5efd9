/*
 * Opens the check dialog over a fixture, runs zorvexctl's doctor as a child process and compares
 * the two as lines of verdict, id and finding. The child inherits this process's environment, so
 * the bus address set in initTestCase() and the fixture's configuration folder hold for both
 * sides. The same dialog is then checked for accessible names, the copied report and its removal
 * after closing.
 */
#include "FileBytes.h"
#include "WindowsFixture.h"

#include "ui/ComputerCheckDialog.h"
#include "ui/MainForm.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Help > Check this computer against zorvexctl doctor on the same computer:
// the same checks with the same verdicts, every control named for screen
// readers, and the report on the clipboard.
class TestComputerCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameVerdictsAsDoctor();
};

void TestComputerCheck::initTestCase()
{
    // Both look at a computer without a system bus: nothing of the machine's own
    // NetworkManager or ModemManager reaches either.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zorvex-test-bus");
}

void TestComputerCheck::sameVerdictsAsDoctor()
{
    WindowsFixture f;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
    // Closes the terminal on every way out, as a failing QVERIFY returns from the function early.
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    QVERIFY(QDir().mkpath(f.portsDir()));
    QVERIFY(QFile::link(QString::fromLocal8Bit(::ptsname(master)), f.portsDir() + "/COM97"));
    f.writeIni("[Lab]\r\nComPort=97\r\nHostStr=127.0.0.1\r\n");
    f.create();
    // Gives the report a last operation's log; the same text is looked for in the copied report
    // below.
    f.main()->Log(QStringLiteral("Testing COM97"));

    QVERIFY(f.main()->MMHelpCheck);
    QCOMPARE(f.main()->MMHelpCheck->text(), QStringLiteral("C&heck this computer..."));
    f.main()->MMHelpCheck->trigger();
    auto *dialog = f.main()->findChild<ComputerCheckDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    // The result is an optional that may still be empty when the dialog appears, so the event loop
    // runs until it is filled.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->result().has_value(), 60000);

    QProcess ctl;
    ctl.start(QStringLiteral(ZORVEXCTL_PROGRAM), {"--json", "doctor"});
    QVERIFY(ctl.waitForFinished(60000));
    // Output that is not JSON, or has no "checks", ends up as an empty array here and is caught by
    // the isEmpty() test below.
    const QJsonArray doctor =
        QJsonDocument::fromJson(ctl.readAllStandardOutput()).object().value("checks").toArray();
    QStringList expected;
    for (const QJsonValue value : doctor) {
        const QJsonObject check = value.toObject();
        // A failed check with the id wifi.bus becomes "failed wifi.bus: " and what was found, so a
        // difference in verdict, id, finding or order fails the comparison.
        expected << (check.value("ok").toBool() ? "ok " : "failed ") +
                        check.value("id").toString() + ": " + check.value("found").toString();
    }
    QStringList shown;
    for (const DoctorCheck &check : dialog->result()->checks)
        shown << (check.ok ? "ok " : "failed ") + check.id + ": " + check.found;
    // Without this, two empty lists would pass as equal.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(shown, expected);
    // The bus address leads nowhere, so this check has to fail and be shown with its cross.
    QVERIFY2(dialog->edChecks->toPlainText().contains("\u2717 wifi.bus"),
             qPrintable(dialog->edChecks->toPlainText()));
    QVERIFY(dialog->lblCheckSummary->text().contains("failed"));

    for (QWidget *control :
         {static_cast<QWidget *>(dialog->edChecks), static_cast<QWidget *>(dialog->bCopyReport),
          static_cast<QWidget *>(dialog->bCloseCheck)}) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        QVERIFY(face);
        QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
    }

    QVERIFY(dialog->bCopyReport->isEnabled());
    dialog->bCopyReport->click();
    const QString report = QApplication::clipboard()->text();
    for (const char *part : {"Program: zorvex ", "Qt: ", "System: ", "Port list:", "    COM97",
                             "Last operation's log:", "    Testing COM97", "\u2717 wifi.bus"})
        QVERIFY2(report.contains(QString::fromUtf8(part)), part);
    dialog->bCloseCheck->click();
    // Waits with the event loop running, so that a deferred deletion of the dialog can take place.
    QTRY_VERIFY(!f.main()->findChild<ComputerCheckDialog *>());
}

QTEST_MAIN(TestComputerCheck)
#include "tst_computercheck.moc"
