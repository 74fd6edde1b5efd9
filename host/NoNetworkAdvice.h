#pragma once

#include "host/NetworkNameReading.h"

#include <QString>

// What a user is told when there is no Wi-Fi name: why, and what to do about
// it, in the system's own terms.
struct NoNetworkAdvice
{
    QString cause; // one sentence; empty when the reason is unexplained
    QString fix;   // what to do, one or two sentences
    // A page of the system's settings where the fix is made ("ms-settings:..."),
    // or empty.
    QString settingsPage;
};

NoNetworkAdvice AdviceForNoNetwork(const NetworkNameReading &reading);
