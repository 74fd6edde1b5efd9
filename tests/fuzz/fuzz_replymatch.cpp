// The controller's replies as the link matches them (link/Commands,
// link/LinkText): the bytes a controller sends, read as serial text
// (8-bit) and as network text (ASCII), then checked for each accepted reply
// and for the serial exchange's stop rule (the command without its "!").
//
// Input: the reply's bytes.
// Properties:
// - reading keeps one character per byte, so nothing is lost or merged;
// - an accepted reply is found exactly when its bytes are on the wire: a
//   byte outside ASCII never reads as part of one;
// - network text written back gives the same bytes, with "?" for each byte
//   outside ASCII.
#include "FuzzCheck.h"

#include "link/Commands.h"
#include "link/LinkText.h"

#include <cstdint>

namespace {

const QLatin1String kExpected[] = {
    ReplyVersion,      ReplySerialToWiFi, ReplyTcpToSerial, ReplyUdpToSerial, ReplyTcpToUdp,
    ReplyUdpToTcp,     ReplyReset,
    // The serial stop rule: the command without its last character.
    CmdGetVersion.chopped(1), CmdSwitchInterface.chopped(1), CmdSwitchProtocol.chopped(1),
    CmdResetWiFi.chopped(1),   CmdPreamble.chopped(1),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString serial = SerialText(bytes);
    const QString network = AsciiText(bytes);
    FUZZ_CHECK(serial.size() == bytes.size() && network.size() == bytes.size(),
               "one character per byte", Shown(bytes));

    for (const QLatin1String expected : kExpected) {
        const bool onWire = bytes.contains(QByteArrayView(expected.data(), expected.size()));
        FUZZ_CHECK(ReplyContains(serial, expected) == onWire,
                   "a serial reply matches exactly when its bytes are on the wire",
                   Shown(bytes) + QStringLiteral(" / ") + expected);
        FUZZ_CHECK(ReplyContains(network, expected) == onWire,
                   "a network reply matches exactly when its bytes are on the wire",
                   Shown(bytes) + QStringLiteral(" / ") + expected);
    }

    QByteArray ascii = bytes;
    for (char &c : ascii) {
        if (uchar(c) >= 0x80)
            c = '?';
    }
    FUZZ_CHECK(AsciiBytes(network) == ascii, "network text writes back as its ASCII bytes",
               Shown(bytes));
    FUZZ_CHECK(SerialBytes(serial) == bytes, "serial text writes back as its bytes", Shown(bytes));
    return 0;
}
