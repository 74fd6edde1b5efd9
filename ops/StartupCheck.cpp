#include "ops/StartupCheck.h"

#include "host/SsidText.h"
#include "ops/OperationGuard.h"
#include "ops/Texts.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"
#include "ui/UserPrompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace {

void checkRememberedWiFi(TMainForm &main, TSettingsForm &settings)
{
    main.Log(QStringLiteral("Zorvex was previously connected to the "));
    main.Log(QStringLiteral("WiFi interface"));
    main.LogBlank();
    main.Refresh();
    if (!main.MMEditAutoscan->isChecked())
        return;

    if (settings.IsWifiActiveTCP()) {
        main.SetProtocolIndex(0);
        main.Log(Texts::activeOnTcp());
        main.LogBlank();
        main.SetStatus(Texts::tcpStatus());
        main.Refresh();
    } else if (main.MMEditArvik60->isChecked() && settings.IsWifiActiveUDP()) {
        main.SetProtocolIndex(1);
        main.Log(Texts::activeOnUdp());
        main.LogBlank();
        main.SetStatus(Texts::udpStatus());
        main.Refresh();
    } else {
        main.Log(Texts::notActive());
        main.Log(Texts::checkSettings());
        main.ClearStatus();
        main.Refresh();
        main.bSettingsClick();
    }
}

void checkRememberedSerial(TMainForm &main, TSettingsForm &settings)
{
    main.rgProtocol->setEnabled(false);
    const int port = settings.GetComPortNumber(settings.cbComPort->currentText());
    main.Log(QStringLiteral("Zorvex was previously connected to the"));
    main.Log(QStringLiteral("Serial interface on COM") + QString::number(port));
    main.LogBlank();
    main.Refresh();
    if (!main.MMEditAutoscan->isChecked())
        return;

    if (settings.IsSerialActive(port)) {
        main.Log(Texts::activeOnCom(port));
        main.LogBlank();
        main.SetStatus(Texts::serialStatus(port));
        main.Refresh();
    } else {
        main.rgProtocol->setEnabled(true);
        main.Log(Texts::notActive());
        main.Log(Texts::checkSettings());
        main.ClearStatus();
        main.Refresh();
        main.bSettings->setFocus();
        main.bSettingsClick();
    }
}

} // namespace

void RunStartupCheck(TMainForm &main)
{
    AppState &state = main.State();
    const OperationGuard guard(state);
    if (!guard.entered())
        return;
    TSettingsForm &settings = *state.SettingsForm;

    if (settings.GetNetworkSSID().isEmpty()) {
        main.Services().prompts->inform(nullptr, QStringLiteral("Connect to Zorvex Wi-Fi network"));
        main.close();
        return;
    }

    main.rgProtocol->setEnabled(true);
    main.ClearLog();
    main.Log(QStringLiteral("Connected to ") + SsidForDisplay(settings.GetNetworkSSID()));
    main.LogBlank();
    main.Refresh();

    switch (state.ActiveInterface) {
    case aiNone:
        main.Log(QStringLiteral("No record of previous configuration being saved."));
        main.Log(Texts::checkSettings());
        main.LogBlank();
        main.Refresh();
        main.bSettingsClick();
        break;
    case aiWiFi:
        checkRememberedWiFi(main, settings);
        break;
    case aiSerial:
        checkRememberedSerial(main, settings);
        break;
    }
}
