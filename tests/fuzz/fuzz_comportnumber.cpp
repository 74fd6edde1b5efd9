// The port number a port-box text ends in (host/ComPortNumber).
//
// Input: the text, two bytes a UTF-16 code unit.
// Properties:
// - only the last two characters count: the number is the same with anything
//   before them;
// - it lies between -9 and 99 (two characters hold no more);
// - "COM" followed by a port from 1 to 99 gives that port, also with text
//   before it.
#include "FuzzCheck.h"
#include "UnitsText.h"

#include "host/ComPortNumber.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = UnitsText(data, size);
    const int number = GetComPortNumber(text);
    FUZZ_CHECK(number >= -9 && number <= 99, "the number has at most two characters",
               Shown(text) + QStringLiteral(" -> ") + QString::number(number));
    FUZZ_CHECK(GetComPortNumber(text.right(2)) == number, "only the last two characters count",
               Shown(text));
    FUZZ_CHECK(GetComPortNumber(QStringLiteral("x") + text) == number ||
                   text.size() < 2,
               "text before the last two characters changes nothing", Shown(text));

    const int port = size ? 1 + data[0] % 99 : 1;
    const QString named = text + QStringLiteral("COM") + QString::number(port);
    FUZZ_CHECK(GetComPortNumber(named) == port, "COMn gives n", Shown(named));
    return 0;
}
