#include "ops/AnswerReport.h"

#include "ops/OperationHost.h"
#include "ops/Reporting.h"
#include "ops/Texts.h"

OperationOutcome ReportAnswerOn(Reporting &out, OperationOutcome on, int port)
{
    if (on == OperationOutcome::OnSerial) {
        out.log(Texts::activeOnCom(port));
        out.logBlank();
        out.setStatus(Texts::serialStatus(port));
    } else if (on == OperationOutcome::OnTcp) {
        out.log(Texts::activeOnTcp());
        out.logBlank();
        out.setStatus(Texts::tcpStatus());
    } else {
        out.log(Texts::activeOnUdp());
        out.logBlank();
        out.setStatus(Texts::udpStatus());
    }
    return on;
}

OperationOutcome ReportNothingAnswered(OperationHost &host, const QStringList &lines)
{
    host.state().ActiveInterface = aiNone;
    host.setProtocolEnabled(true);
    for (const QString &line : lines)
        host.log(line);
    host.logBlank();
    host.clearStatus();
    host.refresh();
    return OperationOutcome::NotFound;
}
