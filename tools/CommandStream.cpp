/*
 * Cuts a stream buffer into commands in place, while a datagram is only trimmed and counts as one
 * command.
 */
#include "tools/CommandStream.h"

namespace {

constexpr qsizetype MaxPendingBytes = 4096;
const QByteArray Preamble("###");

bool isFiller(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

QList<QByteArray> TakeCommands(QByteArray &buffer)
{
    QList<QByteArray> commands;
    for (;;) {
        qsizetype start = 0;
        while (start < buffer.size() && isFiller(buffer.at(start)))
            ++start;
        buffer.remove(0, start);
        // Tested before the search for "!", so "###KWGv!" gives "###" and then "KWGv!".
        if (buffer.startsWith(Preamble)) {
            commands.append(Preamble);
            buffer.remove(0, Preamble.size());
            continue;
        }
        const qsizetype mark = buffer.indexOf('!');
        if (mark < 0)
            break;
        commands.append(buffer.left(mark + 1).trimmed());
        buffer.remove(0, mark + 1);
    }
    // No "!" is left here; 4096 bytes are still kept, 4097 are dropped.
    if (buffer.size() > MaxPendingBytes)
        buffer.clear();
    return commands;
}

QByteArray DatagramCommand(const QByteArray &datagram)
{
    return datagram.trimmed();
}
