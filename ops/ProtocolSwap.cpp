#include "ops/ProtocolSwap.h"

#include "link/Commands.h"
#include "ops/OperationHost.h"
#include "ops/OperationOutcome.h"
#include "ops/Texts.h"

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
                ReplyTcpToUdp,
                1,
                QStringLiteral("UDP (Orbalin)"),
                Texts::udpStatus()};
    return {QStringLiteral("Switch protocol from UDP to TCP?"),
            false,
            ReplyUdpToTcp,
            0,
            QStringLiteral("TCP (ASCOM)"),
            Texts::tcpStatus()};
}

} // namespace

OperationOutcome RunProtocolSwap(OperationHost &host)
{
    const int wanted = host.protocolIndex();
    if (wanted != 0 && wanted != 1)
        return OperationOutcome::NoProtocol;
    const SwapDirection direction = directionFor(wanted);
    if (!host.confirm(direction.question))
        return EndedAs(host.state(), OperationOutcome::Declined);

    host.DisableButtons();
    host.clearStatus();
    host.clearLog();
    host.refresh();
    OperationOutcome outcome = OperationOutcome::NotFound;
    try {
        const auto send = [&] {
            return direction.overTcp ? host.link().TCPString(CmdSwitchProtocol, SwitchRetries)
                                     : host.link().UDPString(CmdSwitchProtocol, SwitchRetries);
        };
        QString reply = send();
        if (!ReplyContains(reply, direction.accepted))
            reply = send();
        if (ReplyContains(reply, direction.accepted)) {
            host.setProtocolIndex(direction.index);
            host.setProtocolTip(direction.tooltip);
            host.clearLog();
            host.log(direction.activeText);
            host.logBlank();
            host.setStatus(direction.activeText);
            host.refresh();
            outcome = direction.index == 0 ? OperationOutcome::OnTcp : OperationOutcome::OnUdp;
        } else {
            host.log(Texts::checkSettingsAndTryAgain());
            host.log(Texts::clickTestWiFi());
            host.clearStatus();
            host.refresh();
        }
    } catch (...) {
        // The exchanges catch their own port and network errors, so what could
        // land here is a failure in the host's reporting (an allocation, a
        // window call). It is dropped, as the swap always dropped its errors, so
        // that the busy state below still ends and the buttons come back.
    }
    host.EnableButtons();
    return EndedAs(host.state(), outcome);
}
