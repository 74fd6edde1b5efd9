#include "ops/AnswerReport.h"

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
