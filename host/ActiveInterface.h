#pragma once

#include <QtGlobal>

// Which of the controller's two host interfaces the program believes is active.
enum TActiveInterface : quint8
{
    aiSerial = 0,
    aiWiFi = 1,
    aiNone = 2
};
