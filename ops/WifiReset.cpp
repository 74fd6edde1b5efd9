/*
 * Sends the reset command over one link once the user has confirmed, then judges success from the
 * reply text. The guard is taken before the question, so a refused call does not prompt. Buttons
 * are disabled only after a Yes, and success and failure share the path that enables them again.
 */
#include "ops/WifiReset.h"

#include "host/ComPortNumber.h"
#include "link/Commands.h"
#include "ops/OnScreen.h"
#include "ops/OperationContext.h"
#include "ops/OperationGuard.h"
#include "ops/OperationOutcome.h"
#include "ops/Texts.h"

OperationOutcome RunWifiReset(OperationContext &context)
{
    SharedState &state = context.state();
    const OperationGuard guard(context);
    if (!guard.entered())
        return OperationOutcome::Refused;
    if (!context.confirm(QStringLiteral("Reset Wi-Fi controller?")))
        return EndedAs(state, OperationOutcome::Declined);

    OnScreen::DisableButtons(context);
    OnScreen::clearLog(context);
    context.log(QStringLiteral("Resetting Zorvex Wi-Fi controller"));
    context.logBlank();

    const int port = GetComPortNumber(context.portText());
    QString reply;
    // Any value but aiSerial, aiNone included, tries Wi-Fi, with UDP only if TCP is silent and
    // arvik60 is on. If neither answers, no reset command is sent and reply stays empty.
    if (state.ActiveInterface == aiSerial)
        reply = context.link().SerialString(port, CmdResetWiFi, SwitchRetries);
    else if (context.link().IsWifiActiveTCP())
        reply = context.link().TCPString(CmdResetWiFi, SwitchRetries);
    else if (context.arvik60() && context.link().IsWifiActiveUDP())
        reply = context.link().UDPString(CmdResetWiFi, SwitchRetries);

    OnScreen::clearLog(context);
    const bool reset = ReplyContains(reply, ReplyReset);
    if (reset) {
        OnScreen::setProtocolEnabled(context, true);
        context.log(QStringLiteral("Zorvex Wi-Fi controller reset."));
    } else {
        context.log(QStringLiteral("Reset operation failed!"));
    }
    context.log(Texts::clickTestAll());
    context.logBlank();
    OnScreen::refresh(context);
    OnScreen::EnableButtons(context);
    return EndedAs(state, reset ? OperationOutcome::Done : OperationOutcome::NotFound);
}
