#pragma once

class OperationHost;

// The check of the remembered link when the main window is first shown.
void RunStartupCheck(OperationHost &host);
