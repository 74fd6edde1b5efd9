/*
 * Probes for a controller in up to two rounds, at most 2 x 51 = 102 sends. A raised stop flag
 * skips the second round.
 */
#include "link/Exchange.h"

#include "link/Commands.h"
#include "link/StopFlag.h"

bool Exchange::isActive()
{
    QString reply = send(CmdGetVersion, ProbeRetries);
    if (!ReplyContains(reply, ReplyVersion) && !isStopped(m_stop))
        reply = send(CmdGetVersion, ProbeRetries);
    return ReplyContains(reply, ReplyVersion);
}
