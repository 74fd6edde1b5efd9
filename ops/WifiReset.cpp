#include "ops/WifiReset.h"

#include "host/ComPortNumber.h"
#include "link/Commands.h"
#include "ops/OperationGuard.h"
#include "ops/OperationHost.h"
#include "ops/OperationOutcome.h"
#include "ops/Texts.h"

OperationOutcome RunWifiReset(OperationHost &host)
{
    SharedState &state = host.state();
    const OperationGuard guard(host);
    if (!guard.entered())
        return OperationOutcome::Refused;
    if (!host.confirm(QStringLiteral("Reset Wi-Fi controller?")))
        return EndedAs(state, OperationOutcome::Declined);

    host.DisableButtons();
    host.clearLog();
    host.log(QStringLiteral("Resetting Zorvex Wi-Fi controller"));
    host.logBlank();

    const int port = GetComPortNumber(host.portText());
    QString reply;
    if (state.ActiveInterface == aiSerial)
        reply = host.link().SerialString(port, CmdResetWiFi, SwitchRetries);
    else if (host.link().IsWifiActiveTCP())
        reply = host.link().TCPString(CmdResetWiFi, SwitchRetries);
    else if (host.arvik60() && host.link().IsWifiActiveUDP())
        reply = host.link().UDPString(CmdResetWiFi, SwitchRetries);

    host.clearLog();
    const bool reset = ReplyContains(reply, ReplyReset);
    if (reset) {
        host.setProtocolEnabled(true);
        host.log(QStringLiteral("Zorvex Wi-Fi controller reset."));
    } else {
        host.log(QStringLiteral("Reset operation failed!"));
    }
    host.log(Texts::clickTestAll());
    host.logBlank();
    host.refresh();
    host.EnableButtons();
    return EndedAs(state, reset ? OperationOutcome::Done : OperationOutcome::NotFound);
}
