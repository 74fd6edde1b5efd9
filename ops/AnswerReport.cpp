/*
 * Turns the result of looking for the controller into log lines and a status line. A success only
 * reports and passes its outcome through, while a failure also resets the active interface and
 * refreshes by itself.
 */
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
        // Every outcome other than OnSerial and OnTcp ends up here, so a caller must not pass
        // NotFound.
        context.log(Texts::activeOnUdp());
        context.logBlank();
        OnScreen::setStatus(context, Texts::udpStatus());
    }
    return on;
}

OperationOutcome ReportNothingAnswered(OperationContext &context, const QStringList &lines)
{
    context.state().ActiveInterface = aiNone;
    OnScreen::setProtocolEnabled(context, true);
    for (const QString &line : lines)
        context.log(line);
    context.logBlank();
    OnScreen::clearStatus(context);
    OnScreen::refresh(context);
    return OperationOutcome::NotFound;
}
