#include "cli/CliPortWatch.h"

#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/TerminalText.h"
#include "host/ComPortNumber.h"
#include "host/EndRequests.h"
#include "host/PortListChanges.h"
#include "host/PortListSource.h"
#include "host/SerialDevice.h"
#include "host/SystemSources.h"

#include <QEventLoop>
#include <QHash>
#include <QJsonObject>
#include <QSocketNotifier>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// One listed port, with the number and device it had when it was listed: a
// port that goes is reported as it was, not as what its number means now.
struct Port
{
    QString entry;
    int number;
    QString device;
};

struct PortEvent
{
    bool added;
    Port port;
};

QList<Port> ListPorts(const QString &portsDir)
{
    QList<Port> ports;
    for (const QString &entry : MakeSystemPortList(portsDir)->serialPorts()) {
        const int number = GetComPortNumber(entry);
        ports.append({entry, number, SerialDeviceForPort(number, portsDir)});
    }
    return ports;
}

// Those of `ports` not matched in `other`, in their order; an entry listed
// twice counts twice.
QList<Port> Unmatched(const QList<Port> &ports, const QList<Port> &other)
{
    QHash<QString, int> left;
    for (const Port &port : other)
        ++left[port.entry];
    QList<Port> result;
    for (const Port &port : ports) {
        if (left.value(port.entry) > 0)
            --left[port.entry];
        else
            result.append(port);
    }
    return result;
}

// What differs between two lists: the ports gone, in the old list's order,
// then the ports new, in the new list's order.
QList<PortEvent> Differences(const QList<Port> &before, const QList<Port> &after)
{
    QList<PortEvent> events;
    for (const Port &port : Unmatched(before, after))
        events.append({false, port});
    for (const Port &port : Unmatched(after, before))
        events.append({true, port});
    return events;
}

// One line: "added<TAB>entry<TAB>number<TAB>device", or the same as a JSON
// object. False when standard output is gone.
bool Print(const PortEvent &event, bool json)
{
    const Port &port = event.port;
    const QString name = event.added ? QStringLiteral("added") : QStringLiteral("removed");
    if (json)
        return PrintJsonLine(QJsonObject{{QStringLiteral("event"), name},
                                         {QStringLiteral("name"), port.entry},
                                         {QStringLiteral("number"), port.number},
                                         {QStringLiteral("device"), port.device}});
    return PrintLine(name + QLatin1Char('\t') + port.entry + QLatin1Char('\t') +
                     QString::number(port.number) + QLatin1Char('\t') + port.device);
}

} // namespace

int RunPortWatch(const CliOptions &options, const QString &portsDir)
{
    QEventLoop loop;
    EndRequests endRequests;
    QObject::connect(&endRequests, &EndRequests::requested, &loop, &QEventLoop::quit);

#ifdef Q_OS_UNIX
    // Into a pipe whose reader has gone (grep -m1 found its line), the watch
    // ends then, not at the next change: the kernel flags the pipe at once.
    struct stat out = {};
    std::unique_ptr<QSocketNotifier> readerGone;
    if (::fstat(STDOUT_FILENO, &out) == 0 && S_ISFIFO(out.st_mode)) {
        readerGone = std::make_unique<QSocketNotifier>(STDOUT_FILENO, QSocketNotifier::Read);
        QObject::connect(readerGone.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    }
#endif

    // Watching starts before the first reading, so nothing falls between.
    const std::unique_ptr<PortListChanges> changes = MakeSystemPortListChanges(portsDir);
    QList<Port> shown;
    bool outputGone = false;
    const auto catchUp = [&] {
        const QList<Port> now = ListPorts(portsDir);
        for (const PortEvent &event : Differences(shown, now)) {
            if (!Print(event, options.json)) {
                outputGone = true;
                loop.quit();
                return;
            }
        }
        shown = now;
    };
    QObject::connect(changes.get(), &PortListChanges::mayHaveChanged, &loop, catchUp);
    catchUp();
    if (!options.quiet) {
        // On the error output: the data stay lines of events only.
        std::fputs("zorvexctl: watching for serial ports coming and going (Ctrl+C ends)\n", stderr);
        std::fflush(stderr);
    }
    if (!outputGone)
        loop.exec();
    return ExitOk;
}
