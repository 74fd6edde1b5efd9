#pragma once

#include "ops/OperationOutcome.h"

class OperationHost;

// Where the controller answers: the settings dialog's three link tests (Test
// COMx, Test Wi-Fi, Test All).
OperationOutcome RunTestCom(OperationHost &host);
OperationOutcome RunTestWiFi(OperationHost &host);
OperationOutcome RunTestAll(OperationHost &host);
