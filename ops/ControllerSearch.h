#pragma once

#include "ops/OperationOutcome.h"

class ControllerLink;
class OperationContext;

// Where the controller answers: the settings dialog's three link tests (Test
// COMx, Test Wi-Fi, Test All).
OperationOutcome RunTestCom(OperationContext &context);
OperationOutcome RunTestWiFi(OperationContext &context);
OperationOutcome RunTestAll(OperationContext &context);

// The presence probe of Test Wi-Fi over one protocol (0 TCP, 1 UDP), which the
// check of this computer makes too: true when the controller answers.
bool WiFiAnswers(ControllerLink &link, int protocolIndex);
