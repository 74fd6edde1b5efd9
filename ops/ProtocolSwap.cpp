#include "ops/ProtocolSwap.h"

#include "link/Commands.h"
#include "ops/Texts.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"
#include "ui/UserPrompts.h"

#include <QGroupBox>

namespace {

struct SwapDirection
{
    QString question;
    bool overTcp; // the protocol the controller speaks now
    QString accepted;
    int index;
    QString tooltip;
    QString activeText;
};

SwapDirection directionFor(int wantedIndex)
{
    if (wantedIndex == 1)
        return {QStringLiteral("Switch protocol from TCP to UDP?"),
                true,
                QStringLiteral("KWY1"),
                1,
                QStringLiteral("UDP (Orbalin)"),
                QStringLiteral("Wi-Fi interface active: UDP")};
    return {QStringLiteral("Switch protocol from UDP to TCP?"),
            false,
            QStringLiteral("KWY0"),
            0,
            QStringLiteral("TCP (ASCOM)"),
            QStringLiteral("Wi-Fi interface active: TCP")};
}

} // namespace

void RunProtocolSwap(TMainForm &main)
{
    const int wanted = main.ProtocolIndex();
    if (wanted != 0 && wanted != 1)
        return;
    const SwapDirection direction = directionFor(wanted);
    if (!main.Services().prompts->confirm(&main, direction.question))
        return;

    TSettingsForm &settings = *main.State().SettingsForm;
    settings.DisableButtons();
    main.ClearStatus();
    main.ClearLog();
    main.Refresh();
    try {
        const auto send = [&] {
            return direction.overTcp ? settings.TCPString(QStringLiteral("KWY!"), 50)
                                     : settings.UDPString(QStringLiteral("KWY!"), 50);
        };
        QString reply = send();
        if (!ReplyContains(reply, direction.accepted))
            reply = send();
        if (ReplyContains(reply, direction.accepted)) {
            main.SetProtocolIndex(direction.index);
            main.rgProtocol->setToolTip(direction.tooltip);
            main.ClearLog();
            main.Log(direction.activeText);
            main.LogBlank();
            main.SetStatus(direction.activeText);
            main.Refresh();
        } else {
            main.Log(Texts::checkSettingsAndTryAgain());
            main.Log(Texts::clickTestWiFi());
            main.ClearStatus();
            main.Refresh();
        }
    } catch (...) {
        // Errors here are dropped; the buttons come back below.
    }
    settings.EnableButtons();
}
