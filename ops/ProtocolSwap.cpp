#include "ops/ProtocolSwap.h"

#include "link/Commands.h"
#include "ops/OnScreen.h"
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

    OnScreen::DisableButtons(context);
    OnScreen::clearStatus(context);
    OnScreen::clearLog(context);
    OnScreen::refresh(context);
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
            OnScreen::setProtocolTip(context, direction.tooltip);
            OnScreen::clearLog(context);
            context.log(direction.activeText);
            context.logBlank();
            OnScreen::setStatus(context, direction.activeText);
            OnScreen::refresh(context);
            outcome = direction.index == 0 ? OperationOutcome::OnTcp : OperationOutcome::OnUdp;
        } else {
            context.log(Texts::checkSettingsAndTryAgain());
            context.log(Texts::clickTestWiFi());
            OnScreen::clearStatus(context);
            OnScreen::refresh(context);
        }
    } catch (...) {
        // The exchanges catch their own port and network errors, so what could
        // land here is a failure in the context's reporting (an allocation, a
        // window call). It is dropped, as the swap always dropped its errors, so
        // that the busy state below still ends and the buttons come back.
    }
    OnScreen::EnableButtons(context);
    return EndedAs(context.state(), outcome);
}
