#pragma once

class OperationHost;

// The three link tests of the settings dialog.
void RunTestCom(OperationHost &host);
void RunTestWiFi(OperationHost &host);
void RunTestAll(OperationHost &host);
