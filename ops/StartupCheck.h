#pragma once

class TMainForm;

// The check of the remembered link when the main window is first shown.
void RunStartupCheck(TMainForm &main);
