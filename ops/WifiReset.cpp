#include "ops/WifiReset.h"

#include "link/Commands.h"
#include "ops/OperationGuard.h"
#include "ops/Texts.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"
#include "ui/UserPrompts.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>

void RunWifiReset(TMainForm &main)
{
    AppState &state = main.State();
    const OperationGuard guard(state);
    if (!guard.entered())
        return;
    if (!main.Services().prompts->confirm(&main, QStringLiteral("Reset Wi-Fi controller?")))
        return;

    TSettingsForm &settings = *state.SettingsForm;
    settings.DisableButtons();
    main.ClearLog();
    main.Log(QStringLiteral("Resetting Zorvex Wi-Fi controller"));
    main.LogBlank();

    const int port = settings.GetComPortNumber(settings.cbComPort->currentText());
    QString reply;
    if (state.ActiveInterface == aiSerial)
        reply = settings.SerialString(port, QStringLiteral("KWR!"), 50);
    else if (settings.IsWifiActiveTCP())
        reply = settings.TCPString(QStringLiteral("KWR!"), 50);
    else if (main.MMEditArvik60->isChecked() && settings.IsWifiActiveUDP())
        reply = settings.UDPString(QStringLiteral("KWR!"), 50);

    main.ClearLog();
    if (ReplyContains(reply, QStringLiteral("KWR"))) {
        main.rgProtocol->setEnabled(true);
        main.Log(QStringLiteral("Zorvex Wi-Fi controller reset."));
    } else {
        main.Log(QStringLiteral("Reset operation failed!"));
    }
    main.Log(Texts::clickTestAll());
    main.LogBlank();
    main.Refresh();
    settings.EnableButtons();
}
