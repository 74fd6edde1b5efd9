#pragma once

#include <QString>

// The port number a port-box text ends in: the last two characters read as an
// integer, else the last one, else 0. Reading allows leading blanks and a sign,
// so "Com 1" gives 1, "COM12" 12, "COM123" 23 and "COM3 " 0.
int GetComPortNumber(const QString &AText);

// The port box's text for a port number: "COM" and the number; empty for 0 (none).
QString ComPortName(int number);
