// The integer reader (host/IntegerText) and the network port taken from the
// Port field (link/PortValue).
//
// Input: the text, two bytes a UTF-16 code unit.
// Properties:
// - the number agrees with a reference reading written here (blanks, sign,
//   decimal, or hex after "$" or "0x"; nothing outside int);
// - it ends where the reference says, and re-reading the text up to there
//   gives the same number;
// - LeadingInteger, WholeInteger and the port agree with the prefix;
// - a number written out by Qt reads back.
#include "FuzzCheck.h"
#include "UnitsText.h"

#include "host/IntegerText.h"
#include "link/PortValue.h"

#include <cstdint>
#include <limits>

namespace {

struct Reading
{
    bool found = false;
    int value = 0;
    qsizetype end = 0;
};

int Digit(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && (u | 0x20) >= u'a' && (u | 0x20) <= u'f')
        return (u | 0x20) - u'a' + 10;
    return -1;
}

Reading Reference(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int base = 10;
    if (text.mid(i, 1) == u"$") {
        base = 16;
        i += 1;
    } else if (text.mid(i, 2).compare(u"0x", Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    }
    const qsizetype digits = i;
    __int128 magnitude = 0;
    while (i < text.size() && Digit(text[i], base) >= 0) {
        magnitude = qMin<__int128>(magnitude * base + Digit(text[i], base), __int128(1) << 40);
        ++i;
    }
    const __int128 value = negative ? -magnitude : magnitude;
    if (i == digits || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return {};
    return {true, int(value), i};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = UnitsText(data, size);
    const IntegerPrefix prefix = ReadIntegerPrefix(text);
    const Reading expected = Reference(text);
    const QString detail = Shown(text);

    FUZZ_CHECK(prefix.found == expected.found, "a number is found where the reference finds one",
               detail);
    FUZZ_CHECK(prefix.end >= 0 && prefix.end <= text.size(), "the end lies within the text",
               detail);
    if (prefix.found) {
        FUZZ_CHECK(prefix.value == expected.value, "the value is the reference's", detail);
        FUZZ_CHECK(prefix.end == expected.end, "the number ends where the reference's does",
                   detail);
        const IntegerPrefix again = ReadIntegerPrefix(QStringView(text).left(prefix.end));
        FUZZ_CHECK(again.found && again.value == prefix.value && again.end == prefix.end,
                   "the number alone reads the same", detail);
    }
    FUZZ_CHECK(LeadingInteger(text) == (prefix.found ? prefix.value : 0),
               "LeadingInteger is the prefix or 0", detail);
    const auto whole = WholeInteger(text);
    FUZZ_CHECK(whole.has_value() == (prefix.found && prefix.end == text.size()) &&
                   (!whole || *whole == prefix.value),
               "WholeInteger is the prefix when it is the whole text", detail);
    FUZZ_CHECK(PortFromField(text) == quint16(quint32(LeadingInteger(text)) & 0xFFFFu),
               "the port is the low 16 bits of the number", detail);

    // Any int written out reads back, in decimal and in hex.
    if (size >= 4) {
        const int n = int(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                          uint32_t(data[3]) << 24);
        FUZZ_CHECK(WholeInteger(QString::number(n)) == n, "a decimal int reads back",
                   QString::number(n));
        const QString hex = (n < 0 ? QStringLiteral("-$") : QStringLiteral("$")) +
                            QString::number(qAbs(qint64(n)), 16);
        FUZZ_CHECK(WholeInteger(hex) == n, "a hex int reads back", hex);
    }
    return 0;
}
