#include "ops/InterfaceSwitch.h"

#include "host/ComPortNumber.h"
#include "link/Commands.h"
#include "ops/OperationGuard.h"
#include "ops/OperationHost.h"
#include "ops/ProtocolSwap.h"
#include "ops/Texts.h"

namespace {

constexpr int AfterSwitchPauseMs = 1000;

void switchToWiFi(OperationHost &host)
{
    if (!host.confirm(QStringLiteral("Switch interface from Serial to Wi-Fi?")))
        return;
    host.DisableButtons();
    if (RunActivateWiFi(host)) {
        host.wait(AfterSwitchPauseMs);
        host.TCPString(CmdPreamble, AfterSwitchPreambleRetries);
        host.UDPString(CmdPreamble, AfterSwitchPreambleRetries);
    }
    host.EnableButtons();
}

void switchToSerial(OperationHost &host, int port)
{
    if (!host.confirm(QStringLiteral("Switch interface from Wi-Fi to Serial?")))
        return;
    host.DisableButtons();
    bool switched = false;
    if (host.arvik60()) {
        if (host.protocolIndex() == 0)
            switched = RunActivateSerialFromTcp(host);
        else if (host.protocolIndex() == 1)
            switched = RunActivateSerialFromUdp(host);
    } else {
        switched = RunActivateSerialFromTcp(host);
    }
    if (switched)
        host.setProtocolEnabled(false);
    host.wait(AfterSwitchPauseMs);
    // The port read before the switch, whether or not the switch succeeded.
    host.SerialString(port, CmdPreamble, AfterSwitchPreambleRetries);
    host.EnableButtons();
}

// Over a network link to serial: the reply must hold accepted.
bool activateSerialOver(OperationHost &host, const QString &reply, const QString &accepted)
{
    if (ReplyContains(reply, accepted)) {
        host.state().ActiveInterface = aiSerial;
        host.setProtocolEnabled(false);
        const int port = GetComPortNumber(host.portText());
        host.log(Texts::activeOnCom(port));
        host.logBlank();
        host.setStatus(Texts::serialStatus(port));
        host.refresh();
        return true;
    }
    host.state().ActiveInterface = aiNone;
    host.setProtocolEnabled(true);
    host.log(Texts::checkSettingsAndTryAgain());
    host.log(Texts::clickTestComs());
    host.logBlank();
    host.clearStatus();
    host.refresh();
    return false;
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

void RunSwitch(OperationHost &host)
{
    SharedState &state = host.state();
    const OperationGuard guard(host);
    if (!guard.entered())
        return;

    if (state.ProtocolTouched && host.arvik60()) {
        state.ProtocolTouched = false;
        RunProtocolSwap(host);
        return;
    }
    const int port = GetComPortNumber(host.portText());
    if (state.ActiveInterface == aiSerial)
        switchToWiFi(host);
    else
        switchToSerial(host, port);
}

bool RunActivateWiFi(OperationHost &host)
{
    const int port = GetComPortNumber(host.portText());
    host.clearLog();
    host.log(QStringLiteral("Switching to Wi-Fi..."));
    host.logBlank();
    host.clearStatus();
    host.refresh();

    const QString reply = host.SerialString(port, CmdSwitchInterface, SwitchRetries);
    if (ReplyContains(reply, ReplySerialToWiFi)) {
        host.state().ActiveInterface = aiWiFi;
        host.setProtocolEnabled(true);
        host.log(QStringLiteral("Wi-Fi interface active"));
        host.logBlank();
        host.clearStatus();
        host.refresh();
        return true;
    }
    host.state().ActiveInterface = aiNone;
    host.setProtocolEnabled(true);
    host.log(Texts::clickTestWiFi());
    host.logBlank();
    return false;
}

bool RunActivateSerialFromTcp(OperationHost &host)
{
    reportSwitchingToSerial(host);
    return activateSerialOver(host, host.TCPString(CmdSwitchInterface, SwitchRetries),
                              ReplyTcpToSerial);
}

bool RunActivateSerialFromUdp(OperationHost &host)
{
    // A UDP reply keeps its end mark.
    reportSwitchingToSerial(host);
    return activateSerialOver(host, host.UDPString(CmdSwitchInterface, SwitchRetries),
                              ReplyUdpToSerial);
}
