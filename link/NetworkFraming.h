#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QString>

#include <optional>

// How the network exchanges read a reply out of what arrives, apart from the
// sockets, so that every rule here can be checked on any bytes.

// TCP: a reply is everything up to the first end mark "!", which is taken
// from the stream but left out of the text. Bytes without the mark wait for
// more, until limit bytes have come without one: such a reply is unusable.
struct TcpReplyCut
{
    enum Outcome
    {
        Reply,
        NeedMore,
        Unusable,
    };
    Outcome outcome = NeedMore;
    qsizetype taken = 0; // bytes of the stream the reply used, its mark included
    QString text;        // the reply, as network text
};

// Cuts one reply from the start of what has arrived and is not yet taken.
TcpReplyCut CutTcpReply(QByteArrayView arrived, qsizetype limit);

// UDP: a datagram is the controller's reply only when it comes from the
// address and port the command went to (an IPv4 address and the same address
// mapped into IPv6 are one); the reply is the whole datagram as network text,
// cut at limit bytes. Anything else is no reply.
std::optional<QString> AcceptDatagram(const QHostAddress &sender, quint16 senderPort,
                                      const QByteArray &data, const QHostAddress &peer,
                                      quint16 peerPort, qsizetype limit);
