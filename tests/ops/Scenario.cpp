/*
 * Plays one table row from start to finish: set up the world, let the row act on it, then compare
 * the windows, the state and the commands received with the row. Faults, answers and the
 * controller's mode are set before the windows are made, so they already hold at start-up.
 */
#include "Scenario.h"

#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// One key, ComPort=97, gives the section header and that key, each line ended by CR LF.
QString DomeSection(const QStringList &keys)
{
    return QStringLiteral("[Dome AP]\r\n") + keys.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n");
}

// A failed check returns from this function only, so a caller that goes on afterwards has to ask
// QTest::currentTestFailed().
void RunScenario(NetworkManagerMock &network, const Scenario &row)
{
    EndToEnd world(network);
    QVERIFY(world.prepare("Dome AP", row.ini, row.listen));
    world.sim.setActiveInterface(row.interfaceKind);
    world.sim.setProtocol(row.protocol);
    world.sim.setFaults(row.faults);
    world.windows.prompts.answers = row.answers;
    world.createWindows();
    if (row.portText)
        world.windows.settings()->cbComPort->setEditText(*row.portText);

    row.act(world);

    TMainForm *main = world.windows.main();
    QCOMPARE(main->LogLines(), row.log);
    QCOMPARE(main->lblActivePort->text(), row.status);
    QCOMPARE(main->ProtocolIndex(), row.index);
    QCOMPARE(main->rgProtocol->isEnabled(), row.selectorEnabled);
    QCOMPARE(int(world.windows.state.ActiveInterface), int(row.active));
    QCOMPARE(world.receivedRuns(), row.received);
    QCOMPARE(world.windows.prompts.questions, row.questions);
    // An optional field left unset is not compared, so a row names only what it cares about.
    if (row.settingsShown)
        QCOMPARE(world.windows.settings()->isVisible(), *row.settingsShown);
    if (row.portBoxText)
        QCOMPARE(world.windows.settings()->cbComPort->currentText(), *row.portBoxText);
    if (row.simInterface)
        QCOMPARE(world.sim.activeInterface(), *row.simInterface);
    // Closing the dialog is what gets the settings saved, and it comes after the visibility check
    // because it would change that result.
    if (!row.savedLines.isEmpty()) {
        QVERIFY(world.windows.settings()->FormClose());
        const QStringList lines =
            world.windows.iniText().split(QRegularExpression(QStringLiteral("\\r?\\n")));
        // Whole lines are looked up in any order, and further lines in the file do no harm.
        for (const QString &line : row.savedLines)
            QVERIFY2(lines.contains(line),
                     qPrintable(line + QStringLiteral(" in ") + lines.join(u'|')));
    }
    // Every operation ends with the buttons back and no second one running.
    QVERIFY(main->bSwitch->isEnabled());
    QVERIFY(!world.windows.state.OperationRunning);
}
