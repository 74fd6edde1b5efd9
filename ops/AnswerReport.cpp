#include "ops/AnswerReport.h"

#include "ops/OnScreen.h"
#include "ops/OperationContext.h"
#include "ops/Texts.h"

OperationOutcome ReportAnswerOn(OperationContext &context, OperationOutcome on, int port)
{
    if (on == OperationOutcome::OnSerial) {
        context.log(Texts::activeOnCom(port));
        context.logBlank();
        OnScreen::setStatus(context, Texts::serialStatus(port));
    } else if (on == OperationOutcome::OnTcp) {
        context.log(Texts::activeOnTcp());
        context.logBlank();
        OnScreen::setStatus(context, Texts::tcpStatus());
    } else {
        context.log(Texts::activeOnUdp());
        context.logBlank();
        OnScreen::setStatus(context, Texts::udpStatus());
    }
    return on;
}
