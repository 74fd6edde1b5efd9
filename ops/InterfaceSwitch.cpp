/*
 * Moves the controller from serial to Wi-Fi or back by sending CmdSwitchInterface over the link in
 * use and judging success by the reply. RunSwitch holds the guard and either hands over to the
 * protocol swap or picks the direction from ActiveInterface and asks for confirmation. The
 * RunActivate functions do the exchange and update ActiveInterface, the selector and the log. They
 * take no guard and leave the buttons alone, so both are up to the caller.
 */
#include "ops/InterfaceSwitch.h"

#include "host/ComPortNumber.h"
#include "link/Commands.h"
#include "ops/AnswerReport.h"
#include "ops/OnScreen.h"
#include "ops/OperationContext.h"
#include "ops/OperationGuard.h"
#include "ops/ProtocolSwap.h"
#include "ops/Texts.h"

namespace {

constexpr int AfterSwitchPauseMs = 1000;

OperationOutcome switchToWiFi(OperationContext &context)
{
    // Declining returns before the buttons are disabled or anything is sent.
    if (!context.confirm(QStringLiteral("Switch interface from Serial to Wi-Fi?")))
        return OperationOutcome::Declined;
    OnScreen::DisableButtons(context);
    const OperationOutcome outcome = RunActivateWiFi(context);
    // After a failed switch neither the pause nor the preambles follow, unlike in switchToSerial.
    if (outcome == OperationOutcome::OnWiFi) {
        context.wait(AfterSwitchPauseMs);
        context.link().TCPString(CmdPreamble, AfterSwitchPreambleRetries);
        context.link().UDPString(CmdPreamble, AfterSwitchPreambleRetries);
    }
    OnScreen::EnableButtons(context);
    return outcome;
}

OperationOutcome switchToSerial(OperationContext &context, int port)
{
    if (!context.confirm(QStringLiteral("Switch interface from Wi-Fi to Serial?")))
        return OperationOutcome::Declined;
    OnScreen::DisableButtons(context);
    // An Arvik-60 with no protocol selected is not told to switch at all.
    OperationOutcome outcome = OperationOutcome::NoProtocol;
    // On an Arvik-60 the command goes over the selected protocol; other controllers get it over
    // TCP whatever the selector says. Index -1 matches neither inner branch, so the outcome stays
    // NoProtocol.
    if (context.arvik60()) {
        if (context.protocolIndex() == 0)
            outcome = RunActivateSerialFromTcp(context);
        else if (context.protocolIndex() == 1)
            outcome = RunActivateSerialFromUdp(context);
    } else {
        outcome = RunActivateSerialFromTcp(context);
    }
    if (outcome == OperationOutcome::OnSerial)
        OnScreen::setProtocolEnabled(context, false);
    // Reached with NoProtocol too, so the pause and the serial preamble happen even when no switch
    // command was sent.
    context.wait(AfterSwitchPauseMs);
    // The port read before the switch, whether or not the switch succeeded.
    context.link().SerialString(port, CmdPreamble, AfterSwitchPreambleRetries);
    OnScreen::EnableButtons(context);
    return outcome;
}

// Over a network link to serial: the reply must hold accepted.
OperationOutcome activateSerialOver(OperationContext &context, const QString &reply,
                                    const QString &accepted)
{
    // The command has already been sent when this runs, as reply is the result of that exchange. A
    // reply without the accepted text counts as no answer.
    if (ReplyContains(reply, accepted)) {
        context.state().ActiveInterface = aiSerial;
        OnScreen::setProtocolEnabled(context, false);
        const int port = GetComPortNumber(context.portText());
        ReportAnswerOn(context, OperationOutcome::OnSerial, port);
        OnScreen::refresh(context);
        return OperationOutcome::OnSerial;
    }
    return ReportNothingAnswered(context,
                                 {Texts::checkSettingsAndTryAgain(), Texts::clickTestComs()});
}

// Has to run before the command is sent, so that the message is there while the exchange is under
// way.
void reportSwitchingToSerial(OperationContext &context)
{
    OnScreen::clearLog(context);
    context.log(QStringLiteral("Switching to Serial interface..."));
    context.logBlank();
    OnScreen::clearStatus(context);
    OnScreen::refresh(context);
}

} // namespace

OperationOutcome RunSwitch(OperationContext &context)
{
    SharedState &state = context.state();
    const OperationGuard guard(context);
    if (!guard.entered())
        return OperationOutcome::Refused;

    // The flag is used up before the swap runs, whatever comes of it. On other controllers it is
    // left as it is and the interface is switched.
    if (state.ProtocolTouched && context.arvik60()) {
        state.ProtocolTouched = false;
        return RunProtocolSwap(context);
    }
    // Read before the question is asked, so switchToSerial sends its preamble to the port that was
    // set when the command began.
    const int port = GetComPortNumber(context.portText());
    // Other values, aiNone included, lead to the switch to serial: after RunActivateWiFi has
    // failed, the next Switch asks about going from Wi-Fi to serial.
    if (state.ActiveInterface == aiSerial)
        return EndedAs(state, switchToWiFi(context));
    return EndedAs(state, switchToSerial(context, port));
}

OperationOutcome RunActivateWiFi(OperationContext &context)
{
    const int port = GetComPortNumber(context.portText());
    OnScreen::clearLog(context);
    context.log(QStringLiteral("Switching to Wi-Fi..."));
    context.logBlank();
    OnScreen::clearStatus(context);
    OnScreen::refresh(context);

    const QString reply = context.link().SerialString(port, CmdSwitchInterface, SwitchRetries);
    if (ReplyContains(reply, ReplySerialToWiFi)) {
        context.state().ActiveInterface = aiWiFi;
        OnScreen::setProtocolEnabled(context, true);
        context.log(QStringLiteral("Wi-Fi interface active"));
        context.logBlank();
        OnScreen::clearStatus(context);
        OnScreen::refresh(context);
        return EndedAs(context.state(), OperationOutcome::OnWiFi);
    }
    // Without the expected reply it is not known which interface the controller is on, so none
    // counts as active, and the selector is enabled for the Wi-Fi test the log suggests.
    context.state().ActiveInterface = aiNone;
    OnScreen::setProtocolEnabled(context, true);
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
