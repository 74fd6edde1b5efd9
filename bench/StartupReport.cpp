/*
 * Turns the start-up measurements into a Markdown section: the introduction, a table with one row
 * for each program, the ratio rows, the opens by kind, what remains to be explained, and the port
 * enumeration. Position in the startup list carries the meaning: the first entry is the program,
 * the second the reference window, and only the ratio to the second is judged against the targets.
 * RatioRow, LeftText and PortsText return an empty string when their measurements are missing, so
 * those parts simply drop out of the document.
 */
#include "StartupReport.h"

#include <algorithm>

namespace {

// Targets against the reference window, which has the program's windows but
// not its work.
constexpr double StartRatioTarget = 1.15;
// Introduction() spells out the limits for start-up, peak memory and opens in its own text, so a
// change to one of these constants needs the same change there.
constexpr double PeakRatioTarget = 1.1;
constexpr double OpensRatioTarget = 1.5;

QString num(double value, int decimals = 0)
{
    return QString::number(value, 'f', decimals);
}

// A missed target is set in bold so that it stands out in the rendered table.
QString yesNo(bool met)
{
    return met ? QStringLiteral("yes") : QStringLiteral("**no**");
}

// One entry is kept for each program, in the order of the startup list, so the same index fits
// both lists.
struct Medians
{
    double start = 0;
    double cpu = 0;
    double peak = 0;
};

// The program's ratios to another; with their targets when judged (the reference).
QString RatioRow(const StartupResult &program, const StartupResult &other, const Medians &mine,
                 const Medians &theirs, bool judged)
{
    // These three medians are divisors below; if one is zero the whole row is left out.
    if (theirs.start <= 0 || theirs.peak <= 0 || theirs.cpu <= 0)
        return {};
    // A program at 220 ms against 200 ms gets 1.10 and meets the start-up target of 1.15; at 240
    // ms it gets 1.20 and misses it.
    const double startRatio = mine.start / theirs.start;
    const double peakRatio = mine.peak / theirs.peak;
    // The ratio of opens needs a trace of both programs and a divisor above zero; otherwise the
    // cell shows a dash and no verdict.
    const bool traced = program.traced && other.traced && other.trace.opens > 0;
    const double opensRatio = traced ? double(program.trace.opens) / other.trace.opens : 0;
    // For a row that is not judged this gives an empty string, so the same row pattern serves both
    // cases.
    const auto target = [judged](bool met) {
        return judged ? QStringLiteral(" (target met: %1)").arg(yesNo(met)) : QString();
    };
    // The empty cells stand under Runs and Spread, which have no ratio, and keep the others in
    // line with the main table. The first arg() call fills %1 to %9, the second fills %10 with the
    // verdict on started processes.
    return QStringLiteral("| %1 / %2 | | %3%4 | | %5 | %6%7 | %8%9 | %10 |\n")
        .arg(program.name, other.name, num(startRatio, 2), target(startRatio <= StartRatioTarget),
             num(mine.cpu / theirs.cpu, 2), num(peakRatio, 2), target(peakRatio <= PeakRatioTarget),
             traced ? num(opensRatio, 2) : QStringLiteral("-"),
             traced ? target(opensRatio <= OpensRatioTarget) : QString())
        .arg(judged && program.traced
                 ? QStringLiteral("target met: %1").arg(yesNo(program.trace.processes == 0))
                 : QString());
}

// What each program opened before its window showed, by kind, side by side:
// where the program opens more than the reference window, that is what is left.
QString OpensByKind(const QList<StartupResult> &startup)
{
    // Collects the kinds of all programs first, so that a kind only one of them opened still gets
    // a row. The others show 0 there, because value() returns 0 for a missing key.
    QStringList kinds;
    for (const StartupResult &r : startup)
        for (auto it = r.trace.opensBy.begin(); it != r.trace.opensBy.end(); ++it)
            if (!kinds.contains(it.key()))
                kinds << it.key();
    kinds.sort();
    QString out = QStringLiteral("\nFile opens before the window showed, by what was opened "
                                 "(one start of each under strace):\n\n| Opened |");
    // The rule line grows together with the heading, one right-aligned column for each program;
    // Markdown needs the two to have the same number of columns.
    QString rule = QStringLiteral("|---|");
    for (const StartupResult &r : startup) {
        out += QLatin1Char(' ') + r.name + QStringLiteral(" |");
        rule += QStringLiteral("---:|");
    }
    out += QLatin1Char('\n') + rule + QLatin1Char('\n');
    for (const QString &kind : kinds) {
        out += QStringLiteral("| ") + kind + QStringLiteral(" |");
        for (const StartupResult &r : startup)
            out += QLatin1Char(' ') + QString::number(r.trace.opensBy.value(kind)) +
                   QStringLiteral(" |");
        out += QLatin1Char('\n');
    }
    return out;
}

// Where the program opens more than the reference window, by kind, and what
// of its start-up work cannot wait for the window.
QString LeftText(const QList<StartupResult> &startup)
{
    // Without a trace of both the program and the reference window there is nothing to compare,
    // and the explanation below would have no figures to refer to.
    if (startup.size() < 2 || !startup.at(0).traced || !startup.at(1).traced)
        return {};
    QStringList more;
    const StartupTrace &mine = startup.at(0).trace;
    const StartupTrace &theirs = startup.at(1).trace;
    // Only a surplus is listed. Libraries at 90 against 70 become "libraries +20", icons at 5
    // against 8 are left out, and a kind the reference never opened counts in full.
    for (auto it = mine.opensBy.begin(); it != mine.opensBy.end(); ++it) {
        const int extra = it.value() - theirs.opensBy.value(it.key());
        if (extra > 0)
            more << QStringLiteral("%1 +%2").arg(it.key()).arg(extra);
    }
    // Only the list put in at %1 is measured. The reasons are fixed text, so they have to be kept
    // in step with the program's start-up by hand.
    return QStringLiteral(
               "\nWhat the program opens beyond the reference window before its window shows: "
               "%1. What cannot wait for the window, and why:\n\n"
               "- **Qt Network, SerialPort and D-Bus, and the libraries they bring** (GSSAPI "
               "and Kerberos for Network's proxy authentication): linked to the program, so the "
               "dynamic loader maps them before `main`. Loading them only at the first network "
               "or serial operation would take loading Qt's own modules by hand, which Qt does "
               "not offer. No socket, proxy or serial device is touched before the first "
               "operation: the exchanges make their sockets as they run, and the one serial "
               "port object opens nothing until the first serial exchange.\n"
               "- **The system bus and NetworkManager**: the settings load needs the network's "
               "name before the windows show (the record of the current network is in them "
               "then). The question is asked first, on a thread of its own, while the windows "
               "are built, and asked again (for the start-up check) while the window comes "
               "up.\n"
               "- **The settings file and the port list**: the settings dialog's creation fills "
               "the port list and loads the record into both windows. Both are one reading "
               "each: the file once, the tty class folder of sysfs and a few files of the "
               "table's devices.\n"
               "- **The session bus, where there is one**: Qt's accessibility bridge asks it "
               "whether assistive technology is on, and the platform theme whether a global "
               "menu bar is there, as any Qt Widgets program does (the reference window too). "
               "With no session bus named, none is started.\n")
        .arg(more.isEmpty() ? QStringLiteral("nothing") : more.join(QStringLiteral(", ")));
}

QString PortsText(const PortEnumeration &ports)
{
    if (ports.runs <= 0)
        return {};
    // The lists are compared as text, so the same ports in another order count as different.
    const bool same = ports.ownList == ports.qtList;
    // The factor is Qt's time over the program's own: 4 ms against 0.5 ms reads "8.0 times as
    // long". An own time of 0 prints 0.0 instead of dividing by zero.
    return QStringLiteral(
               "\nSerial-port enumeration on this machine, median of %1 runs each: the "
               "program's own (the tty class folder of sysfs and udev's records, "
               "`PortListLinux::availablePorts`) %2 ms, QSerialPortInfo::availablePorts %3 ms "
               "(%4 times as long). The list they give the settings dialog: %5.\n")
        .arg(ports.runs)
        .arg(num(ports.ownMs, 2), num(ports.qtMs, 2),
             num(ports.ownMs > 0 ? ports.qtMs / ports.ownMs : 0, 1),
             same ? QStringLiteral("the same (\"%1\")").arg(ports.ownList)
                  : QStringLiteral("**different**: own \"%1\", QSerialPortInfo \"%2\"")
                        .arg(ports.ownList, ports.qtList));
}

QString Introduction()
{
    return QStringLiteral(
        "\n## Start-up\n\n"
        "Time from starting the process to its main window first shown (exposed and painted), "
        "and its peak resident memory (VmHWM) about a second later. Each program is started as "
        "a user with a desktop session starts it: a session bus (the benchmark runs under "
        "`dbus-run-session`), NetworkManager's stand-in on the system bus reporting the network "
        "\"Dome AP\", and a settings file with that network's record (controller last on Wi-Fi "
        "at 127.0.0.1, Autoscan off), so the start-up check only logs. The reference window "
        "(`zorvex-reference-window`) has the program's main window, menus, settings dialog and "
        "about box with the same controls and fonts, and writes the same log lines after the "
        "main window shows, but does no work: it is linked with Qt Widgets only, without the "
        "Network, SerialPort and D-Bus modules, and reads no settings, port list or network "
        "name. The bare window is an empty Qt Widgets window of the same size "
        "(`zorvex-bare-window`), which draws no text. All are started the same way in the same "
        "run, taking turns. Start-up: median, then the spread (fastest to slowest); the other "
        "columns median / worst. File opens and processes started count the system calls "
        "(openat, execve) of one start of each under strace, up to the window shown. Targets "
        "against the reference window: start-up at most 1.15 times, peak memory at most 1.1 "
        "times, file opens at most 1.5 times, no process started; the bare window is shown "
        "for comparison only.\n\n");
}

} // namespace

QString StartupReportText(const QList<StartupResult> &startup, const PortEnumeration &ports,
                          QStringList &problems)
{
    // The caller's problems list is only added to, in the order of the programs, so entries
    // already in it stay.
    QString out = Introduction();
    out += QStringLiteral("| Program | Runs | Start-up ms | Spread ms | Processor ms until shown "
                          "| Peak memory MB | File opens | Processes started |\n");
    out += QStringLiteral("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    QList<Medians> medians;
    for (const StartupResult &r : startup) {
        QList<double> start;
        QList<double> cpu;
        QList<double> peak;
        for (const StartupSample &s : r.samples) {
            start << s.startMs;
            cpu << s.cpuMs;
            peak << s.peakMb;
        }
        // min_element returns the end of an empty list, which must not be read, so a program
        // without samples gets 0.
        const double fastest = start.isEmpty() ? 0 : *std::min_element(start.begin(), start.end());
        // Added even for a program without samples, since the ratio loop below uses one index for
        // both lists.
        medians << Medians{Median(start), Median(cpu), Median(peak)};
        // The calls fill the markers in rising order: the name, the number of runs, seven figures,
        // then the two trace counts. A dash means the program was not traced, which differs from a
        // measured 0.
        out += QStringLiteral("| %1 | %2 | %3 | %4 to %5 | %6 / %7 | %8 / %9 | %10 | %11 |\n")
                   .arg(r.name)
                   .arg(r.samples.size())
                   .arg(num(Median(start)), num(fastest), num(Worst(start)), num(Median(cpu)),
                        num(Worst(cpu)), num(Median(peak), 1), num(Worst(peak), 1))
                   .arg(r.traced ? QString::number(r.trace.opens) : QStringLiteral("-"),
                        r.traced ? QString::number(r.trace.processes) : QStringLiteral("-"));
        problems << r.problems;
    }
    // Starts at the second entry, so with an empty list the body never runs and first() is not
    // called on it. Index 1 is the reference window, the only row with verdicts.
    for (qsizetype i = 1; i < startup.size(); ++i)
        out += RatioRow(startup.first(), startup.at(i), medians.first(), medians.at(i), i == 1);
    return out + OpensByKind(startup) + LeftText(startup) + PortsText(ports);
}
