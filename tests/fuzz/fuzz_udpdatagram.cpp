// Which UDP datagram is the controller's reply (link/NetworkFraming).
//
// Input: the first byte picks the address forms and the limit, then the
// controller's address and port, the sender's address and port (16 and 2
// bytes each; an IPv4 form takes the last 4 bytes of the 16), then the
// datagram.
// Properties:
// - a datagram is taken exactly when it comes from the controller's port and
//   address, an IPv4 address and its IPv6-mapped form being one (checked
//   against a comparison of the addresses' bytes written here);
// - the reply is the datagram cut at the limit, one character per byte, "?"
//   for a byte outside ASCII.
#include "FuzzCheck.h"

#include "link/LinkText.h"
#include "link/NetworkFraming.h"

#include <QHostAddress>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

using Bytes16 = std::array<quint8, 16>;

// 0: IPv6, 1: IPv4, 2: IPv4 mapped into IPv6.
QHostAddress Address(const uint8_t *data, int form, Bytes16 *asV6)
{
    Bytes16 bytes{};
    std::memcpy(bytes.data(), data, 16);
    if (form != 0) {
        std::memset(bytes.data(), 0, 10);
        bytes[10] = bytes[11] = 0xFF;
    }
    *asV6 = bytes;
    if (form == 1)
        return QHostAddress(quint32(bytes[12]) << 24 | quint32(bytes[13]) << 16 |
                            quint32(bytes[14]) << 8 | bytes[15]);
    return QHostAddress(bytes.data());
}

quint16 Port(const uint8_t *data)
{
    return quint16(data[0] << 8 | data[1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t kHead = 1 + 2 * (16 + 2);
    if (size < kHead)
        return 0;
    const int peerForm = data[0] % 3;
    const int senderForm = (data[0] / 3) % 3;
    const qsizetype limit = 1 + data[0] / 9;
    Bytes16 peerBytes;
    Bytes16 senderBytes;
    const QHostAddress peer = Address(data + 1, peerForm, &peerBytes);
    const quint16 peerPort = Port(data + 17);
    const QHostAddress sender = Address(data + 19, senderForm, &senderBytes);
    const quint16 senderPort = Port(data + 35);
    const QByteArray datagram(reinterpret_cast<const char *>(data) + kHead,
                              qsizetype(size - kHead));

    const std::optional<QString> reply =
        AcceptDatagram(sender, senderPort, datagram, peer, peerPort, limit);
    const bool same = peerBytes == senderBytes && peerPort == senderPort;
    const QString shown = peer.toString() + QLatin1Char(' ') + QString::number(peerPort) +
                          QStringLiteral(" / ") + sender.toString() + QLatin1Char(' ') +
                          QString::number(senderPort);
    FUZZ_CHECK(reply.has_value() == same,
               "taken exactly when it comes from the controller's address and port", shown);
    if (!reply)
        return 0;
    const QByteArray kept = datagram.left(limit);
    FUZZ_CHECK(reply->size() == kept.size(), "the datagram cut at the limit, one character a byte",
               Shown(datagram));
    for (qsizetype i = 0; i < kept.size(); ++i)
        FUZZ_CHECK(reply->at(i).unicode() == (uchar(kept.at(i)) < 0x80 ? uchar(kept.at(i)) : '?'),
                   "each byte as ASCII, \"?\" outside it", Shown(datagram));
    return 0;
}
