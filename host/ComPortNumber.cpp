#include "host/ComPortNumber.h"

bool ReadWholeInteger(const QString &text, int *value)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return false;
    qint64 result = 0;
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return false;
        result = result * 10 + (u - u'0');
        if (result > 0x7fffffff)
            return false;
    }
    *value = int(negative ? -result : result);
    return true;
}

int GetComPortNumber(const QString &AText)
{
    int value = 0;
    if (AText.size() >= 2 && ReadWholeInteger(AText.right(2), &value))
        return value;
    if (!AText.isEmpty() && ReadWholeInteger(AText.right(1), &value))
        return value;
    return 0;
}
