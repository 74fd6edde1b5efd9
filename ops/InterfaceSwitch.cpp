#include "ops/InterfaceSwitch.h"

#include "link/Commands.h"
#include "link/DelayMs.h"
#include "ops/OperationGuard.h"
#include "ops/ProtocolSwap.h"
#include "ops/Texts.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"
#include "ui/UserPrompts.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>

namespace {

void switchToWiFi(TMainForm &main, TSettingsForm &settings)
{
    AppState &state = main.State();
    if (!main.Services().prompts->confirm(&main,
                                          QStringLiteral("Switch interface from Serial to Wi-Fi?")))
        return;
    settings.DisableButtons();
    if (main.ActivateWiFi()) {
        DelayMs(1000, &state.Closing);
        settings.TCPString(QStringLiteral("###"), 3);
        settings.UDPString(QStringLiteral("###"), 3);
    }
    settings.EnableButtons();
}

void switchToSerial(TMainForm &main, TSettingsForm &settings, int port)
{
    AppState &state = main.State();
    if (!main.Services().prompts->confirm(&main,
                                          QStringLiteral("Switch interface from Wi-Fi to Serial?")))
        return;
    settings.DisableButtons();
    bool switched = false;
    if (main.MMEditArvik60->isChecked()) {
        if (main.ProtocolIndex() == 0)
            switched = main.ActivateSerialFromTPC();
        else if (main.ProtocolIndex() == 1)
            switched = main.ActivateSerialFromUDP();
    } else {
        switched = main.ActivateSerialFromTPC();
    }
    if (switched)
        main.rgProtocol->setEnabled(false);
    DelayMs(1000, &state.Closing);
    // The port read before the switch, whether or not the switch succeeded.
    settings.SerialString(port, QStringLiteral("###"), 3);
    settings.EnableButtons();
}

// Over a network link to serial: the reply must hold accepted.
template <typename Exchange>
bool activateSerialOver(TMainForm &main, Exchange exchange, const QString &accepted)
{
    AppState &state = main.State();
    TSettingsForm &settings = *state.SettingsForm;
    main.ClearLog();
    main.Log(QStringLiteral("Switching to Serial interface..."));
    main.LogBlank();
    main.ClearStatus();
    main.Refresh();

    const QString reply = exchange(settings);
    if (ReplyContains(reply, accepted)) {
        state.ActiveInterface = aiSerial;
        main.rgProtocol->setEnabled(false);
        const int port = settings.GetComPortNumber(settings.cbComPort->currentText());
        main.Log(Texts::activeOnCom(port));
        main.LogBlank();
        main.SetStatus(Texts::serialStatus(port));
        main.Refresh();
        return true;
    }
    state.ActiveInterface = aiNone;
    main.rgProtocol->setEnabled(true);
    main.Log(Texts::checkSettingsAndTryAgain());
    main.Log(Texts::clickTestComs());
    main.LogBlank();
    main.ClearStatus();
    main.Refresh();
    return false;
}

} // namespace

void RunSwitch(TMainForm &main)
{
    AppState &state = main.State();
    const OperationGuard guard(state);
    if (!guard.entered())
        return;
    TSettingsForm &settings = *state.SettingsForm;

    if (state.ProtocolTouched && main.MMEditArvik60->isChecked()) {
        state.ProtocolTouched = false;
        main.SwapWiFiProtocol();
        return;
    }
    const int port = settings.GetComPortNumber(settings.cbComPort->currentText());
    if (state.ActiveInterface == aiSerial)
        switchToWiFi(main, settings);
    else
        switchToSerial(main, settings, port);
}

bool RunActivateWiFi(TMainForm &main)
{
    AppState &state = main.State();
    TSettingsForm &settings = *state.SettingsForm;
    const int port = settings.GetComPortNumber(settings.cbComPort->currentText());
    main.ClearLog();
    main.Log(QStringLiteral("Switching to Wi-Fi..."));
    main.LogBlank();
    main.ClearStatus();
    main.Refresh();

    const QString reply = settings.SerialString(port, QStringLiteral("KWX!"), 50);
    if (ReplyContains(reply, QStringLiteral("KWX1"))) {
        state.ActiveInterface = aiWiFi;
        main.rgProtocol->setEnabled(true);
        main.Log(QStringLiteral("Wi-Fi interface active"));
        main.LogBlank();
        main.ClearStatus();
        main.Refresh();
        return true;
    }
    state.ActiveInterface = aiNone;
    main.rgProtocol->setEnabled(true);
    main.Log(Texts::clickTestWiFi());
    main.LogBlank();
    return false;
}

bool RunActivateSerialFromTcp(TMainForm &main)
{
    return activateSerialOver(
        main, [](TSettingsForm &s) { return s.TCPString(QStringLiteral("KWX!"), 50); },
        QStringLiteral("KWX0"));
}

bool RunActivateSerialFromUdp(TMainForm &main)
{
    // A UDP reply keeps its end mark.
    return activateSerialOver(
        main, [](TSettingsForm &s) { return s.UDPString(QStringLiteral("KWX!"), 50); },
        QStringLiteral("KWX0!"));
}
