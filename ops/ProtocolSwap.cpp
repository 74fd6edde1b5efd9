#include "ops/ProtocolSwap.h"

#include "link/Commands.h"
#include "ops/OperationContext.h"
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

OperationOutcome RunProtocolSwap(OperationContext &context)
{
    const int wanted = context.protocolIndex();
    if (wanted != 0 && wanted != 1)
        return OperationOutcome::NoProtocol;
    const SwapDirection direction = directionFor(wanted);
    if (!context.confirm(direction.question))
        return EndedAs(context.state(), OperationOutcome::Declined);

    context.DisableButtons();
    context.clearStatus();
    context.clearLog();
    context.refresh();
    OperationOutcome outcome = OperationOutcome::NotFound;
    try {
        const auto send = [&] {
            return direction.overTcp ? context.link().TCPString(CmdSwitchProtocol, SwitchRetries)
                                     : context.link().UDPString(CmdSwitchProtocol, SwitchRetries);
        };
        QString reply = send();
        if (!ReplyContains(reply, direction.accepted))
            reply = send();
        if (ReplyContains(reply, direction.accepted)) {
            context.setProtocolIndex(direction.index);
            context.setProtocolTip(direction.tooltip);
            context.clearLog();
            context.log(direction.activeText);
            context.logBlank();
            context.setStatus(direction.activeText);
            context.refresh();
            outcome = direction.index == 0 ? OperationOutcome::OnTcp : OperationOutcome::OnUdp;
        } else {
            context.log(Texts::checkSettingsAndTryAgain());
            context.log(Texts::clickTestWiFi());
            context.clearStatus();
            context.refresh();
        }
    } catch (...) {
        // The exchanges catch their own port and network errors, so what could
        // land here is a failure in the context's reporting (an allocation, a
        // window call). It is dropped, as the swap always dropped its errors, so
        // that the busy state below still ends and the buttons come back.
    }
    context.EnableButtons();
    return EndedAs(context.state(), outcome);
}
