// How a TCP reply is cut out of the stream (link/NetworkFraming): the bytes
// arrive in pieces, and after each piece every reply now whole is taken, as
// the exchange reads them.
//
// Input: the first byte picks the limit (1 to 64 bytes stand for the read
// buffer), the second the size of each piece (1 to 16); the rest is the
// stream.
// Properties:
// - a reply is what came before its "!", in order: the replies and their
//   marks put back together are the start of the stream, nothing lost,
//   merged or moved;
// - a reply is shorter than the limit and holds no "!", one character per
//   byte, "?" for a byte outside ASCII;
// - more is waited for only while the bytes not yet taken hold no "!" and
//   are fewer than the limit; the limit reached without one is unusable, and
//   nothing is taken after that;
// - how the stream is cut into pieces changes nothing: the replies are those
//   of the stream arriving whole.
#include "FuzzCheck.h"

#include "link/LinkText.h"
#include "link/NetworkFraming.h"

#include <cstdint>

namespace {

struct Taken
{
    QStringList replies;
    QByteArray used; // the stream's bytes the replies took, marks included
    bool unusable = false;
};

// Feeds the stream in pieces of the given size, taking every whole reply.
Taken Read(const QByteArray &stream, qsizetype piece, qsizetype limit)
{
    Taken taken;
    QByteArray arrived;
    for (qsizetype at = 0; at < stream.size() && !taken.unusable; at += piece) {
        arrived += stream.mid(at, piece);
        for (;;) {
            const TcpReplyCut cut = CutTcpReply(arrived, limit);
            if (cut.outcome == TcpReplyCut::NeedMore) {
                FUZZ_CHECK(!arrived.first(std::min(arrived.size(), limit)).contains('!') &&
                               arrived.size() < limit,
                           "more is waited for only without a mark and below the limit",
                           Shown(arrived));
                break;
            }
            if (cut.outcome == TcpReplyCut::Unusable) {
                FUZZ_CHECK(!arrived.first(limit).contains('!'),
                           "unusable only when the limit came without a mark", Shown(arrived));
                taken.unusable = true;
                break;
            }
            FUZZ_CHECK(cut.taken >= 1 && cut.taken <= limit && arrived.at(cut.taken - 1) == '!',
                       "a reply ends at its mark, within the limit", Shown(arrived));
            FUZZ_CHECK(cut.text.size() == cut.taken - 1 && !cut.text.contains(QLatin1Char('!')),
                       "one character per byte before the mark", Shown(arrived));
            FUZZ_CHECK(AsciiBytes(cut.text) == AsciiBytes(AsciiText(arrived.first(cut.taken - 1))),
                       "the reply is the bytes before the mark as network text", Shown(arrived));
            taken.replies << cut.text;
            taken.used += arrived.first(cut.taken);
            arrived.remove(0, cut.taken);
        }
    }
    return taken;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype limit = 1 + data[0] % 64;
    const qsizetype piece = 1 + data[1] % 16;
    const QByteArray stream(reinterpret_cast<const char *>(data) + 2, qsizetype(size) - 2);

    const Taken inPieces = Read(stream, piece, limit);
    FUZZ_CHECK(stream.startsWith(inPieces.used), "the replies are the start of the stream",
               Shown(stream));
    QByteArray rebuilt;
    for (const QString &reply : inPieces.replies) {
        for (const QChar c : reply)
            FUZZ_CHECK(c.unicode() < 0x80, "network text is ASCII", Shown(reply));
        rebuilt += AsciiBytes(reply) + '!';
    }
    FUZZ_CHECK(rebuilt.size() == inPieces.used.size(), "nothing lost or merged", Shown(stream));

    const Taken whole = Read(stream, qMax<qsizetype>(stream.size(), 1), limit);
    FUZZ_CHECK(whole.replies == inPieces.replies && whole.unusable == inPieces.unusable,
               "the pieces the stream comes in change nothing", Shown(stream));
    return 0;
}
