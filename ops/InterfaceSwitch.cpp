#include "ops/InterfaceSwitch.h"

#include "host/ComPortNumber.h"
#include "link/Commands.h"
#include "ops/AnswerReport.h"
#include "ops/OperationContext.h"
#include "ops/OperationGuard.h"
#include "ops/ProtocolSwap.h"
#include "ops/Texts.h"

namespace {

constexpr int AfterSwitchPauseMs = 1000;

OperationOutcome switchToWiFi(OperationContext &context)
{
    if (!context.confirm(QStringLiteral("Switch interface from Serial to Wi-Fi?")))
        return OperationOutcome::Declined;
    context.DisableButtons();
    const OperationOutcome outcome = RunActivateWiFi(context);
    if (outcome == OperationOutcome::OnWiFi) {
        context.wait(AfterSwitchPauseMs);
        context.link().TCPString(CmdPreamble, AfterSwitchPreambleRetries);
        context.link().UDPString(CmdPreamble, AfterSwitchPreambleRetries);
    }
    context.EnableButtons();
    return outcome;
}

OperationOutcome switchToSerial(OperationContext &context, int port)
{
    if (!context.confirm(QStringLiteral("Switch interface from Wi-Fi to Serial?")))
        return OperationOutcome::Declined;
    context.DisableButtons();
    // An Arvik-60 with no protocol selected is not told to switch at all.
    OperationOutcome outcome = OperationOutcome::NoProtocol;
    if (context.arvik60()) {
        if (context.protocolIndex() == 0)
            outcome = RunActivateSerialFromTcp(context);
        else if (context.protocolIndex() == 1)
            outcome = RunActivateSerialFromUdp(context);
    } else {
        outcome = RunActivateSerialFromTcp(context);
    }
    if (outcome == OperationOutcome::OnSerial)
        context.setProtocolEnabled(false);
    context.wait(AfterSwitchPauseMs);
    // The port read before the switch, whether or not the switch succeeded.
    context.link().SerialString(port, CmdPreamble, AfterSwitchPreambleRetries);
    context.EnableButtons();
    return outcome;
}

// Over a network link to serial: the reply must hold accepted.
OperationOutcome activateSerialOver(OperationContext &context, const QString &reply,
                                    const QString &accepted)
{
    if (ReplyContains(reply, accepted)) {
        context.state().ActiveInterface = aiSerial;
        context.setProtocolEnabled(false);
        const int port = GetComPortNumber(context.portText());
        ReportAnswerOn(context, OperationOutcome::OnSerial, port);
        context.refresh();
        return OperationOutcome::OnSerial;
    }
    context.state().ActiveInterface = aiNone;
    context.setProtocolEnabled(true);
    context.log(Texts::checkSettingsAndTryAgain());
    context.log(Texts::clickTestComs());
    context.logBlank();
    context.clearStatus();
    context.refresh();
    return OperationOutcome::NotFound;
}

void reportSwitchingToSerial(OperationContext &context)
{
    context.clearLog();
    context.log(QStringLiteral("Switching to Serial interface..."));
    context.logBlank();
    context.clearStatus();
    context.refresh();
}

} // namespace

OperationOutcome RunSwitch(OperationContext &context)
{
    SharedState &state = context.state();
    const OperationGuard guard(context);
    if (!guard.entered())
        return OperationOutcome::Refused;

    if (state.ProtocolTouched && context.arvik60()) {
        state.ProtocolTouched = false;
        return RunProtocolSwap(context);
    }
    const int port = GetComPortNumber(context.portText());
    if (state.ActiveInterface == aiSerial)
        return EndedAs(state, switchToWiFi(context));
    return EndedAs(state, switchToSerial(context, port));
}

OperationOutcome RunActivateWiFi(OperationContext &context)
{
    const int port = GetComPortNumber(context.portText());
    context.clearLog();
    context.log(QStringLiteral("Switching to Wi-Fi..."));
    context.logBlank();
    context.clearStatus();
    context.refresh();

    const QString reply = context.link().SerialString(port, CmdSwitchInterface, SwitchRetries);
    if (ReplyContains(reply, ReplySerialToWiFi)) {
        context.state().ActiveInterface = aiWiFi;
        context.setProtocolEnabled(true);
        context.log(QStringLiteral("Wi-Fi interface active"));
        context.logBlank();
        context.clearStatus();
        context.refresh();
        return EndedAs(context.state(), OperationOutcome::OnWiFi);
    }
    context.state().ActiveInterface = aiNone;
    context.setProtocolEnabled(true);
    context.log(Texts::clickTestWiFi());
    context.logBlank();
    return EndedAs(context.state(), OperationOutcome::NotFound);
}

OperationOutcome RunActivateSerialFromTcp(OperationContext &context)
{
    reportSwitchingToSerial(context);
    return EndedAs(context.state(),
                   activateSerialOver(context,
                                      context.link().TCPString(CmdSwitchInterface, SwitchRetries),
                                      ReplyTcpToSerial));
}

OperationOutcome RunActivateSerialFromUdp(OperationContext &context)
{
    // A UDP reply keeps its end mark.
    reportSwitchingToSerial(context);
    return EndedAs(context.state(),
                   activateSerialOver(context,
                                      context.link().UDPString(CmdSwitchInterface, SwitchRetries),
                                      ReplyUdpToSerial));
}
