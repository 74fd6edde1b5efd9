/*
 * Applies the rules for what counts as a reply to bytes already received, without touching a
 * socket.
 */
#include "link/NetworkFraming.h"

#include "link/LinkText.h"

TcpReplyCut CutTcpReply(QByteArrayView arrived, qsizetype limit)
{
    // A mark beyond the limit is not seen: with limit 4, "KWX1!" is unusable.
    const QByteArrayView looked = arrived.first(std::min(arrived.size(), limit));
    const qsizetype mark = looked.indexOf('!');
    // "KWX0!" gives the text "KWX0" with 5 bytes taken.
    if (mark >= 0)
        return {TcpReplyCut::Reply, mark + 1, AsciiText(looked.first(mark).toByteArray())};
    if (looked.size() >= limit)
        return {TcpReplyCut::Unusable, 0, {}};
    return {};
}

std::optional<QString> AcceptDatagram(const QHostAddress &sender, quint16 senderPort,
                                      const QByteArray &data, const QHostAddress &peer,
                                      quint16 peerPort, qsizetype limit)
{
    if (senderPort != peerPort || !sender.isEqual(peer, QHostAddress::ConvertV4MappedToIPv4))
        return std::nullopt;
    // An empty datagram from the peer is still accepted, as empty text.
    return AsciiText(data.left(limit));
}
