#pragma once

#include "ops/OperationOutcome.h"

#include <QStringList>

class OperationContext;

// The lines that say where the controller answers: the activity line, a blank
// line and, on a screen, the status line. on is OnSerial (port is its COM
// number), OnTcp or OnUdp; it is handed back so that a caller can return it.
// The caller refreshes.
OperationOutcome ReportAnswerOn(OperationContext &context, OperationOutcome on, int port = 0);

// Nothing answered: no interface counts as active, the protocol selector is
// enabled again, and lines, then a blank line, say what to do. Refreshes.
OperationOutcome ReportNothingAnswered(OperationContext &context, const QStringList &lines);
