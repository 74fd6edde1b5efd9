#pragma once

#include "ops/OperationOutcome.h"

class OperationContext;

// Where the controller answers: the settings dialog's three link tests (Test
// COMx, Test Wi-Fi, Test All).
OperationOutcome RunTestCom(OperationContext &context);
OperationOutcome RunTestWiFi(OperationContext &context);
OperationOutcome RunTestAll(OperationContext &context);
