/*
 * Scans an integer character by character and reports the value together with the place where the
 * scan stopped. ReadIntegerPrefix does the scan; the other two functions differ only in how they
 * treat that place. LeadingInteger ignores what follows, while WholeInteger takes any remainder,
 * even a trailing blank, as no number.
 */
#include "host/IntegerText.h"

#include <limits>

namespace {

int digitValue(char16_t c, int base)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

IntegerPrefix ReadIntegerPrefix(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // One past the largest magnitude, so that the most negative int still fits.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 value = 0;
    bool any = false;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i].unicode(), base);
        if (digit < 0)
            break;
        any = true;
        value = value * base + digit;
        // Tested after each digit, so value stays small enough that the next multiplication cannot
        // overflow qint64, however long the text.
        if (value > limit)
            return {false, 0, i + 1};
    }
    if (negative)
        value = -value;
    // The sign is applied before this test: "-2147483648" fits, while "2147483648" gets past the
    // limit above and is refused here.
    if (!any || value > std::numeric_limits<int>::max())
        return {false, 0, i};
    return {true, int(value), i};
}

int LeadingInteger(QStringView text)
{
    const IntegerPrefix number = ReadIntegerPrefix(text);
    return number.found ? number.value : 0;
}

std::optional<int> WholeInteger(QStringView text)
{
    const IntegerPrefix number = ReadIntegerPrefix(text);
    if (!number.found || number.end != text.size())
        return std::nullopt;
    return number.value;
}
