#pragma once

class TSettingsForm;

// The three test buttons of the settings dialog.
void RunTestCom(TSettingsForm &settings);
void RunTestWiFi(TSettingsForm &settings);
void RunTestAll(TSettingsForm &settings);
