/*
 * Converts between a port box's text and its port number.
 */
#include "host/ComPortNumber.h"

#include "host/IntegerText.h"

int GetComPortNumber(const QString &AText)
{
    if (AText.size() >= 2) {
        // Two characters are tried first, so "COM12" gives 12; for "COM5", "M5" is no integer and
        // the last character gives 5.
        if (const auto value = WholeInteger(QStringView(AText).right(2)))
            return *value;
    }
    if (!AText.isEmpty()) {
        if (const auto value = WholeInteger(QStringView(AText).right(1)))
            return *value;
    }
    return 0;
}

QString ComPortName(int number)
{
    return number != 0 ? QStringLiteral("COM") + QString::number(number) : QString();
}
