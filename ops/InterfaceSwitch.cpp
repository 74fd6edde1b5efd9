#include "ops/InterfaceSwitch.h"

#include "host/ComPortNumber.h"
#include "link/Commands.h"
#include "ops/AnswerReport.h"
#include "ops/OperationGuard.h"
#include "ops/OperationHost.h"
#include "ops/ProtocolSwap.h"
#include "ops/Texts.h"

namespace {

constexpr int AfterSwitchPauseMs = 1000;

OperationOutcome switchToWiFi(OperationHost &host)
{
    if (!host.confirm(QStringLiteral("Switch interface from Serial to Wi-Fi?")))
        return OperationOutcome::Declined;
    host.DisableButtons();
    const OperationOutcome outcome = RunActivateWiFi(host);
    if (outcome == OperationOutcome::OnWiFi) {
        host.wait(AfterSwitchPauseMs);
        host.link().TCPString(CmdPreamble, AfterSwitchPreambleRetries);
        host.link().UDPString(CmdPreamble, AfterSwitchPreambleRetries);
    }
    host.EnableButtons();
    return outcome;
}

OperationOutcome switchToSerial(OperationHost &host, int port)
{
    if (!host.confirm(QStringLiteral("Switch interface from Wi-Fi to Serial?")))
        return OperationOutcome::Declined;
    host.DisableButtons();
    // An Arvik-60 with no protocol selected is not told to switch at all.
    OperationOutcome outcome = OperationOutcome::NoProtocol;
    if (host.arvik60()) {
        if (host.protocolIndex() == 0)
            outcome = RunActivateSerialFromTcp(host);
        else if (host.protocolIndex() == 1)
            outcome = RunActivateSerialFromUdp(host);
    } else {
        outcome = RunActivateSerialFromTcp(host);
    }
    if (outcome == OperationOutcome::OnSerial)
        host.setProtocolEnabled(false);
    host.wait(AfterSwitchPauseMs);
    // The port read before the switch, whether or not the switch succeeded.
    host.link().SerialString(port, CmdPreamble, AfterSwitchPreambleRetries);
    host.EnableButtons();
    return outcome;
}

// Over a network link to serial: the reply must hold accepted.
OperationOutcome activateSerialOver(OperationHost &host, const QString &reply,
                                    const QString &accepted)
{
    if (ReplyContains(reply, accepted)) {
        host.state().ActiveInterface = aiSerial;
        host.setProtocolEnabled(false);
        const int port = GetComPortNumber(host.portText());
        ReportAnswerOn(host, OperationOutcome::OnSerial, port);
        host.refresh();
        return OperationOutcome::OnSerial;
    }
    return ReportNothingAnswered(host, {Texts::checkSettingsAndTryAgain(), Texts::clickTestComs()});
}

void reportSwitchingToSerial(OperationHost &host)
{
    host.clearLog();
    host.log(QStringLiteral("Switching to Serial interface..."));
    host.logBlank();
    host.clearStatus();
    host.refresh();
}

} // namespace

OperationOutcome RunSwitch(OperationHost &host)
{
    SharedState &state = host.state();
    const OperationGuard guard(host);
    if (!guard.entered())
        return OperationOutcome::Refused;

    if (state.ProtocolTouched && host.arvik60()) {
        state.ProtocolTouched = false;
        return RunProtocolSwap(host);
    }
    const int port = GetComPortNumber(host.portText());
    if (state.ActiveInterface == aiSerial)
        return EndedAs(state, switchToWiFi(host));
    return EndedAs(state, switchToSerial(host, port));
}

OperationOutcome RunActivateWiFi(OperationHost &host)
{
    const int port = GetComPortNumber(host.portText());
    host.clearLog();
    host.log(QStringLiteral("Switching to Wi-Fi..."));
    host.logBlank();
    host.clearStatus();
    host.refresh();

    const QString reply = host.link().SerialString(port, CmdSwitchInterface, SwitchRetries);
    if (ReplyContains(reply, ReplySerialToWiFi)) {
        host.state().ActiveInterface = aiWiFi;
        host.setProtocolEnabled(true);
        host.log(QStringLiteral("Wi-Fi interface active"));
        host.logBlank();
        host.clearStatus();
        host.refresh();
        return EndedAs(host.state(), OperationOutcome::OnWiFi);
    }
    host.state().ActiveInterface = aiNone;
    host.setProtocolEnabled(true);
    host.log(Texts::clickTestWiFi());
    host.logBlank();
    return EndedAs(host.state(), OperationOutcome::NotFound);
}

OperationOutcome RunActivateSerialFromTcp(OperationHost &host)
{
    reportSwitchingToSerial(host);
    return EndedAs(host.state(), activateSerialOver(
                                     host, host.link().TCPString(CmdSwitchInterface, SwitchRetries),
                                     ReplyTcpToSerial));
}

OperationOutcome RunActivateSerialFromUdp(OperationHost &host)
{
    // A UDP reply keeps its end mark.
    reportSwitchingToSerial(host);
    return EndedAs(host.state(), activateSerialOver(
                                     host, host.link().UDPString(CmdSwitchInterface, SwitchRetries),
                                     ReplyUdpToSerial));
}
