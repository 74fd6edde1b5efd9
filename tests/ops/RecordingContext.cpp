/*
 * Answers the operations' exchanges from a small state machine instead of a device. Each link call
 * first adds a line to one shared list, then asks the scripted controller, whose `where` decides
 * which link gets an answer. A switch command moves `where`, so the calls after it see the
 * controller on its new link, and their order matters.
 */
#include "RecordingContext.h"

#include "host/NoNetworkAdvice.h"
#include "link/Commands.h"

QString ScriptedController::reply(Link link, int port, const QString &cmd)
{
    // A silenced command returns here, before any switch, so the controller also stays where it
    // was.
    if (link != where || (link == Link::Serial && !comPorts.contains(port)) || silent.contains(cmd))
        return {};
    // Serial and UDP replies keep the end mark; TCP's reply is read up to it.
    const QString mark = link == Link::Tcp ? QString() : QStringLiteral("!");
    if (cmd == CmdGetVersion)
        return QStringLiteral("KWGv1.07") + mark;
    if (cmd == CmdResetWiFi)
        return QStringLiteral("KWR") + mark;
    // The move happens before the reply is built, so the reply goes by the link the command came
    // over. From serial the controller always lands on TCP with KWX1!; from TCP the reply is KWX0,
    // from UDP KWX0!.
    if (cmd == CmdSwitchInterface) {
        where = link == Link::Serial ? Link::Tcp : Link::Serial;
        return link == Link::Serial ? QStringLiteral("KWX1!") : QStringLiteral("KWX0") + mark;
    }
    // Over TCP this answers KWY1 and moves to UDP, so the next TCP command gets an empty reply.
    // Over serial the command falls through to the empty reply below.
    if (cmd == CmdSwitchProtocol && link != Link::Serial) {
        where = link == Link::Tcp ? Link::Udp : Link::Tcp;
        return link == Link::Tcp ? QStringLiteral("KWY1") : QStringLiteral("KWY0!");
    }
    return {}; // the preamble, and anything else, goes unanswered
}

QString ScriptedLink::SerialString(int ComPortNo, const QString &CmdStr, int Count)
{
    // Recorded before the answer is known, so unanswered exchanges are listed too. Count is only
    // noted: one call makes one line, however many retries it allows.
    exchanges << QStringLiteral("Serial %1 %2 %3").arg(ComPortNo).arg(CmdStr).arg(Count);
    return controller.reply(ScriptedController::Link::Serial, ComPortNo, CmdStr);
}

bool ScriptedLink::IsSerialActive(int ComPortNo)
{
    exchanges << QStringLiteral("Serial %1 probe").arg(ComPortNo);
    return ReplyContains(
        controller.reply(ScriptedController::Link::Serial, ComPortNo, CmdGetVersion), ReplyVersion);
}

QString ScriptedLink::TCPString(const QString &CmdStr, int Count)
{
    exchanges << QStringLiteral("TCP %1 %2").arg(CmdStr).arg(Count);
    // The port number matters for serial alone, so TCP and UDP pass 0.
    return controller.reply(ScriptedController::Link::Tcp, 0, CmdStr);
}

bool ScriptedLink::IsWifiActiveTCP()
{
    exchanges << QStringLiteral("TCP probe");
    return ReplyContains(controller.reply(ScriptedController::Link::Tcp, 0, CmdGetVersion),
                         ReplyVersion);
}

QString ScriptedLink::UDPString(const QString &CmdStr, int Count)
{
    exchanges << QStringLiteral("UDP %1 %2").arg(CmdStr).arg(Count);
    return controller.reply(ScriptedController::Link::Udp, 0, CmdStr);
}

bool ScriptedLink::IsWifiActiveUDP()
{
    exchanges << QStringLiteral("UDP probe");
    return ReplyContains(controller.reply(ScriptedController::Link::Udp, 0, CmdGetVersion),
                         ReplyVersion);
}

void RecordingContext::setProtocolIndex(int value)
{
    // As the selector does: choosing 0 or 1 names the protocol in the tooltip.
    if (value == index)
        return;
    // Any other value, such as -1, changes the index but leaves the old tooltip standing.
    index = value;
    if (index == 0)
        tip = QStringLiteral("TCP (ASCOM)");
    else if (index == 1)
        tip = QStringLiteral("UDP (Orbalin)");
}

NetworkNameReading RecordingContext::readNetworkName()
{
    NetworkNameReading reading;
    reading.ssid = ssid;
    // The reason is filled in only when there is no name; otherwise it keeps its default.
    if (ssid.isEmpty())
        reading.reason = noNetworkReason;
    return reading;
}

// Never looks again: the window's tests do.
bool RecordingContext::lookAgainForNetwork(const NoNetworkAdvice &advice)
{
    messages << advice.cause + QLatin1Char('\n') + advice.fix;
    return false;
}
