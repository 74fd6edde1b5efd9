/*
 * Decides whether a reply counts as the expected answer, by plain substring search.
 */
#include "link/Commands.h"

bool ReplyContains(const QString &reply, const QString &expected)
{
    return reply.contains(expected, Qt::CaseSensitive);
}
