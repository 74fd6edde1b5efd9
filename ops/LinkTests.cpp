/*
 * Runs the three link tests directly on the two windows: the settings form sends, probes and holds
 * the port box, the main form shows the log, the status and the protocol selector. Each test
 * enters the operation guard first and disables the buttons while it works. The functions return
 * nothing; a test that finds the controller says so through ActiveInterface and the main form.
 * testWiFi takes no guard because both its callers hold one, and State().MainForm must point to
 * the main form before a test starts.
 */
#include "ops/LinkTests.h"

#include "link/DelayMs.h"
#include "ops/OperationGuard.h"
#include "ops/Texts.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QComboBox>
#include <QGroupBox>

namespace {

// Unlike wifiFound this does not call Refresh(); RunTestCom does so after it.
void serialFound(TSettingsForm &settings, int port)
{
    TMainForm &main = *settings.State().MainForm;
    settings.State().ActiveInterface = aiSerial;
    main.rgProtocol->setEnabled(false);
    main.Log(Texts::activeOnCom(port));
    main.LogBlank();
    main.SetStatus(Texts::serialStatus(port));
}

// index is 0 for TCP and 1 for UDP. The selector is moved to it, since the protocol that answered
// may not be the selected one.
void wifiFound(TSettingsForm &settings, int index)
{
    TMainForm &main = *settings.State().MainForm;
    settings.State().ActiveInterface = aiWiFi;
    main.rgProtocol->setEnabled(true);
    main.SetProtocolIndex(index);
    main.Log(index == 0 ? Texts::activeOnTcp() : Texts::activeOnUdp());
    main.LogBlank();
    main.SetStatus(index == 0 ? Texts::tcpStatus() : Texts::udpStatus());
    main.Refresh();
}

// ActiveInterface is not touched here, whereas a miss on other controllers sets it to aiNone.
void arvikWiFiNotFound(TMainForm &main)
{
    main.Log(QStringLiteral("Wi-Fi connection not found"));
    main.LogBlank();
    main.ClearStatus();
    main.Refresh();
}

// Test Wi-Fi, also run in full by Test All.
void testWiFi(TSettingsForm &settings)
{
    AppState &state = settings.State();
    TMainForm &main = *state.MainForm;
    settings.DisableButtons();
    main.ClearLog();
    main.Log(QStringLiteral("Testing Wi-Fi interface"));
    main.LogBlank();
    main.ClearStatus();
    main.Refresh();

    if (main.MMEditArvik60->isChecked()) {
        const int index = main.ProtocolIndex();
        // No selection (-1) is treated like TCP. An index outside -1, 0 and 1 matches neither
        // branch: nothing is sent, and the buttons are enabled again at the end.
        if (index == -1 || index == 0) {
            settings.TCPString(QStringLiteral("###"), 10);
            DelayMs(500, &state.Closing);
            if (settings.IsWifiActiveTCP())
                wifiFound(settings, 0);
            else if (settings.IsWifiActiveUDP())
                wifiFound(settings, 1);
            else
                arvikWiFiNotFound(main);
        } else if (index == 1) {
            settings.UDPString(QStringLiteral("###"), 10);
            DelayMs(500, &state.Closing);
            if (settings.IsWifiActiveUDP())
                wifiFound(settings, 1);
            else if (settings.IsWifiActiveTCP())
                wifiFound(settings, 0);
            else
                arvikWiFiNotFound(main);
        }
    } else {
        settings.TCPString(QStringLiteral("###"), 5);
        DelayMs(500, &state.Closing);
        // The second call runs only when the first returned false, so a controller that answers at
        // once is probed once.
        if (settings.IsWifiActiveTCP() || settings.IsWifiActiveTCP()) {
            wifiFound(settings, 0);
        } else {
            state.ActiveInterface = aiNone;
            main.rgProtocol->setEnabled(true);
            main.Log(QStringLiteral("Wi-Fi connection not found"));
            main.Log(Texts::checkSettingsAndTryAgain());
            main.LogBlank();
            main.ClearStatus();
            main.Refresh();
        }
    }
    settings.EnableButtons();
}

} // namespace

void RunTestCom(TSettingsForm &settings)
{
    AppState &state = settings.State();
    const OperationGuard guard(state);
    if (!guard.entered())
        return;
    TMainForm &main = *state.MainForm;

    settings.DisableButtons();
    const int port = settings.GetComPortNumber(settings.cbComPort->currentText());
    main.ClearLog();
    main.Log(QStringLiteral("Testing COM") + QString::number(port));
    main.LogBlank();
    main.ClearStatus();
    main.Refresh();

    // Goes out ahead of the probes, with 100 ms for it to take effect; its result is not used.
    settings.SerialString(port, QStringLiteral("###"), 3);
    DelayMs(100, &state.Closing);
    if (settings.IsSerialActive(port) || settings.IsSerialActive(port)) {
        serialFound(settings, port);
        main.Refresh();
    } else {
        state.ActiveInterface = aiNone;
        main.rgProtocol->setEnabled(true);
        main.Log(QStringLiteral("Device not found"));
        main.LogBlank();
        main.ClearStatus();
        main.Refresh();
    }
    settings.EnableButtons();
}

void RunTestWiFi(TSettingsForm &settings)
{
    const OperationGuard guard(settings.State());
    if (guard.entered())
        testWiFi(settings);
}

void RunTestAll(TSettingsForm &settings)
{
    AppState &state = settings.State();
    const OperationGuard guard(state);
    if (!guard.entered())
        return;
    TMainForm &main = *state.MainForm;

    settings.DisableButtons();
    main.ClearStatus();
    main.ClearLog();
    testWiFi(settings);

    // testWiFi enabled the buttons when it ended, and the serial ports are still to be tried.
    settings.DisableButtons();
    main.Log(QStringLiteral("Testing COM ports..."));
    main.LogBlank();
    main.Refresh();

    int found = 0;
    // One probe for each entry, in list order: if the box lists COM3 and COM4 and both answer,
    // found ends as 4.
    for (int i = 0; i < settings.cbComPort->count(); ++i) {
        const int port = settings.GetComPortNumber(settings.cbComPort->itemText(i));
        main.Log(QStringLiteral("Testing COM") + QString::number(port));
        main.LogBlank();
        if (settings.IsSerialActive(port))
            found = port; // a later port that answers wins
    }

    // A port that answered replaces the aiWiFi testWiFi may have set. With found still 0,
    // ActiveInterface keeps the value from the Wi-Fi test.
    if (found != 0) {
        serialFound(settings, found);
        // Puts the port that answered into the box from which RunTestCom reads its port.
        settings.cbComPort->setEditText(QStringLiteral("COM") + QString::number(found));
    } else {
        main.rgProtocol->setEnabled(true);
        main.Log(QStringLiteral("No active serial connection"));
        main.LogBlank();
    }
    settings.EnableButtons();
}
