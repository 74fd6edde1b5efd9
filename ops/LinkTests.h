#pragma once

#include "ops/OperationOutcome.h"

class OperationHost;

// The three link tests of the settings dialog.
OperationOutcome RunTestCom(OperationHost &host);
OperationOutcome RunTestWiFi(OperationHost &host);
OperationOutcome RunTestAll(OperationHost &host);
