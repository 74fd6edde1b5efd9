/*
 * Turns the samples of the runs into a Markdown report and gathers facts on the machine they ran
 * on. ReadMachine belongs before the first run, as it takes the load, steal and clock readings
 * that machineText later sets against fresh ones; ReportText belongs right after the last, since
 * it takes those end readings itself. The problems of the operations are collected while their
 * table is built, and the list is written out at the very end. Missing system data leaves an empty
 * text or, for steal, -1 rather than stopping the report.
 */
#include "Report.h"

#include "StartupReport.h"
#include "StolenTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <functional>

namespace {

constexpr double FloorShare = 0.03; // an operation may take 3% over its floor...
constexpr double FloorSlackMs = 30; // ...or 30 ms, whichever is larger
constexpr double CpuShare = 0.02;
constexpr double GapMs = 30;

QString num(double value, int decimals = 0)
{
    return QString::number(value, 'f', decimals);
}

// One value per run, in run order, so Median and Worst work on derived figures as well as on plain
// fields.
QList<double> pick(const QList<Sample> &samples, const std::function<double(const Sample &)> &f)
{
    QList<double> values;
    for (const Sample &s : samples)
        values << f(s);
    return values;
}

QString firstLineOf(const QString &path, const QString &prefix)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The whole file is read at once because files under /proc report a size of 0, which makes
    // atEnd useless as a loop test. A line such as MemTotal: 16384 kB gives 16384 kB, and where
    // each processor has its own line the first one wins.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix.toLatin1())) {
            const qsizetype colon = line.indexOf(':');
            return QString::fromLatin1(line.mid(colon + 1).trimmed());
        }
    }
    return {};
}

} // namespace

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first three fields are the averages: 0.52 0.58 0.59 3/602 1234 gives 0.52 0.58 0.59.
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

QStringList BusyProcesses()
{
    QProcess ps;
    // The equals sign after each column name leaves its heading empty, so ps prints no heading
    // line.
    ps.start(QStringLiteral("ps"), {QStringLiteral("-eo"), QStringLiteral("pcpu=,comm="),
                                    QStringLiteral("--sort=-pcpu")});
    // Also false when ps cannot be started; either way the list is empty.
    if (!ps.waitForFinished(5000))
        return {};
    QStringList busy;
    const QStringList lines = QString::fromLocal8Bit(ps.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines) {
        // Trimmed first, as ps pads the number on the left and the padding would give an empty
        // first field. The rest of the line is the command, spaces included.
        const QString cpu = line.trimmed().section(QLatin1Char(' '), 0, 0);
        const QString command = line.trimmed().section(QLatin1Char(' '), 1).trimmed();
        // The empty piece after the last line break reads as 0 and is dropped here too.
        if (cpu.toDouble() < 5.0 || command == QLatin1String("ps"))
            continue;
        busy << command + QStringLiteral(" (") + cpu + QStringLiteral("% since its start)");
        if (busy.size() == 8)
            break;
    }
    return busy;
}

double StolenMs()
{
    StolenTime steal;
    const QList<qint64> perProcessor = steal.perProcessorNs();
    // A negative result marks steal as unknown, which 0 could not say; machineText then leaves the
    // steal line out.
    if (perProcessor.isEmpty())
        return -1;
    qint64 total = 0;
    for (const qint64 ns : perProcessor)
        total += ns;
    return total / 1e6;
}

MachineNotes ReadMachine()
{
    MachineNotes notes;
    notes.facts << QStringLiteral("Processor: ") +
                       firstLineOf(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name")) +
                       QStringLiteral(", %1 logical cores").arg(QThread::idealThreadCount());
    notes.facts << QStringLiteral("Memory: ") +
                       firstLineOf(QStringLiteral("/proc/meminfo"), QStringLiteral("MemTotal"));
    notes.facts << QStringLiteral("System: ") + QSysInfo::prettyProductName() +
                       QStringLiteral(", kernel ") + QSysInfo::kernelVersion();
    notes.facts << QStringLiteral("Qt %1, window system \"%2\", build type %3")
                       .arg(QString::fromLatin1(qVersion()), QGuiApplication::platformName(),
                            QStringLiteral(ZORVEX_BUILD_TYPE));
    // Opening a serial port syncs its lock file there to disk: instant on the
    // usual tmpfs, a wait on a disk under load.
    const QStorageInfo lockFolder(QStringLiteral("/run/lock"));
    notes.facts << QStringLiteral("Serial lock-file folder /run/lock on %1 (%2)")
                       .arg(QString::fromLatin1(lockFolder.fileSystemType()),
                            QString::fromLocal8Bit(lockFolder.device()));
    notes.loadAtStart = LoadAverage();
    // The clock starts right after the steal reading, so both cover the same stretch. The wait for
    // ps, up to five seconds, comes after them and falls inside it.
    notes.stolenAtStartMs = StolenMs();
    notes.clock.start();
    notes.busyAtStart = BusyProcesses();
    return notes;
}

namespace {

QString introText(int runs)
{
    QString out;
    out += QStringLiteral("# Benchmarks\n\n");
    out += QStringLiteral("Written by `bash scripts/bench.sh` (the program `zorvex-bench`), %1 "
                          "UTC. Each operation "
                          "ran %2 times through the real windows against the controller simulator, "
                          "which runs as a "
                          "separate process, so its work is not counted below.\n\n")
               .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
               .arg(runs);
    out += QStringLiteral(
        "- **Wall**: from the user's action to the operation's end.\n"
        "- **Floor**: the waits the operation asked for as it ran (every pause, every read "
        "time-out that ran out, every close pause), summed by the program itself.\n"
        "- **Over**: wall minus floor; the target is at most 3% of the floor or 30 ms, "
        "whichever is larger.\n"
        "- **CPU**: processor time of the whole process as a share of the wall time; target at "
        "most 2%, judged on the share less the baseline row's (a bare pause: what the 5 ms "
        "timer and the rest of the measuring cost).\n"
        "- **Gap**: the longest time between two ticks of a 5 ms timer during the operation, "
        "how long the window could not react; target at most 30 ms.\n"
        "- **Own gap**: the same less the time the program's thread was ready but waited for a "
        "processor (the scheduler's statistics) and the time the hypervisor held the virtual "
        "processor it ran on (steal in /proc/stat, counted in 10 ms steps), the part the program "
        "itself is answerable for on a busy or shared machine.\n\n"
        "Each cell gives the median, then the worst run.\n\n");
    return out;
}

// Which targets an operation met over its runs: "yes", or which it missed.
QString targetsMet(const QList<Sample> &samples, const QList<double> &netCpu,
                   const QList<double> &gap, const QList<double> &ownGap)
{
    // Each run is judged on its own, so one late run misses the target. A floor of 2000 ms allows
    // 60 ms over; one of 500 ms would allow 15, so the fixed 30 applies. The two limits meet at
    // 1000 ms.
    bool onSchedule = true;
    for (const Sample &s : samples)
        onSchedule =
            onSchedule && s.wallMs - s.floorMs <= std::max(FloorShare * s.floorMs, FloorSlackMs);
    const bool cpuMet = Worst(netCpu) <= 100 * CpuShare;
    // A worst gap of 45 ms with a worst own gap of 12 ms is still a miss, listed as "gap (own gap
    // met)".
    const bool gapMet = Worst(gap) <= GapMs;
    QStringList missed;
    if (!onSchedule)
        missed << QStringLiteral("schedule");
    if (!cpuMet)
        missed << QStringLiteral("CPU");
    // A gap the hypervisor made (the own gap stays within the target) is
    // still a gap the user sees, but says where to look.
    if (!gapMet)
        missed << (Worst(ownGap) <= GapMs ? QStringLiteral("gap (own gap met)")
                                          : QStringLiteral("gap"));
    return missed.isEmpty() ? QStringLiteral("yes")
                            : QStringLiteral("**no**: ") + missed.join(u", ");
}

QString operationRow(const OperationResult &op, double baselineCpu)
{
    const auto wall = pick(op.samples, [](const Sample &s) { return s.wallMs; });
    const auto floor = pick(op.samples, [](const Sample &s) { return s.floorMs; });
    // The difference is taken run by run, so the cell shows the median of the differences, which
    // need not equal the wall median less the floor median.
    const auto over = pick(op.samples, [](const Sample &s) { return s.wallMs - s.floorMs; });
    // A run that asked for no waits has a floor of 0 and gets a ratio of 0 instead of a division
    // by zero.
    const auto ratio = pick(
        op.samples, [](const Sample &s) { return s.floorMs > 0 ? s.wallMs / s.floorMs : 0.0; });
    const auto cpu = pick(
        op.samples, [](const Sample &s) { return s.wallMs > 0 ? 100 * s.cpuMs / s.wallMs : 0.0; });
    // With a baseline of 0.4%, a run at 1.5% counts as 1.1% and one at 0.3% as 0, not as a
    // negative share.
    QList<double> netCpu;
    for (double c : cpu)
        netCpu << std::max(0.0, c - baselineCpu);
    const auto gap = pick(op.samples, [](const Sample &s) { return s.gapMs; });
    const auto ownGap = pick(op.samples, [](const Sample &s) { return s.ownGapMs; });

    const QString met = targetsMet(op.samples, netCpu, gap, ownGap);
    const auto cell = [](const QList<double> &v, int decimals) -> QString {
        return num(Median(v), decimals) + QStringLiteral(" / ") + num(Worst(v), decimals);
    };
    // The first arg call fills %1 to %9 together and leaves %10 for the verdict.
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 |\n")
        .arg(op.name, cell(wall, 0), cell(floor, 0), cell(over, 0), cell(ratio, 3), cell(cpu, 2),
             cell(netCpu, 2), cell(gap, 1), cell(ownGap, 1))
        .arg(met);
}

// The table of operations; the problems of each run are added to problems.
QString operationsTable(const QList<OperationResult> &operations, QStringList &problems)
{
    QString out;
    out += QStringLiteral("| Operation | Wall ms | Floor ms | Over ms | Wall / floor | CPU % | "
                          "CPU % less baseline | Gap ms | Own gap ms | Targets met |\n");
    out += QStringLiteral("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|\n");
    // The baseline row is a bare pause: its processor share is what the measuring
    // itself costs (the 5 ms timer), taken off the other rows.
    double baselineCpu = 0;
    // A pass of its own, so the baseline row need not come first. Without such a row, or without
    // samples in it, the value stays 0 and nothing is taken off.
    for (const OperationResult &op : operations) {
        if (op.name.startsWith(QLatin1String("Baseline")))
            baselineCpu = Median(pick(op.samples, [](const Sample &s) {
                return s.wallMs > 0 ? 100 * s.cpuMs / s.wallMs : 0.0;
            }));
    }
    for (const OperationResult &op : operations) {
        // Without this branch an operation that did not run would show zeros and meet its targets,
        // since Median and Worst give 0 for an empty list.
        if (op.samples.isEmpty())
            out += QStringLiteral("| %1 | no run | | | | | | | | |\n").arg(op.name);
        else
            out += operationRow(op, baselineCpu);
        problems << op.problems;
    }
    return out;
}

QString machineText(const MachineNotes &machine)
{
    QString out;
    out += QStringLiteral("\n## Machine\n\n");
    for (const QString &fact : machine.facts)
        out += QStringLiteral("- ") + fact + QLatin1Char('\n');
    // The second load average is read here, while the text is built, and that moment counts as the
    // end.
    out += QStringLiteral("- Load average (1, 5, 15 min): %1 at the start, %2 at the end\n")
               .arg(machine.loadAtStart, LoadAverage());
    const auto busyLine = [](const QStringList &busy) {
        return busy.isEmpty() ? QStringLiteral("nothing above 5%")
                              : busy.join(QStringLiteral("; "));
    };
    if (machine.stolenAtStartMs >= 0) {
        // Both readings are running totals, so their difference is what was taken since
        // ReadMachine. It is summed over the processors and can therefore exceed the elapsed time.
        const double stolenMs = StolenMs() - machine.stolenAtStartMs;
        const double elapsedMs = double(machine.clock.elapsed());
        out += QStringLiteral("- Processor time the hypervisor took from this virtual machine "
                              "during the run (steal, all processors): %1 ms in %2 s\n")
                   .arg(num(stolenMs), num(elapsedMs / 1000.0));
    }
    out += QStringLiteral("- Other busy processes at the start: ") + busyLine(machine.busyAtStart) +
           QLatin1Char('\n');
    out += QStringLiteral("- Other busy processes at the end: ") + busyLine(BusyProcesses()) +
           QLatin1Char('\n');
    if (!machine.note.isEmpty())
        out += QStringLiteral("- ") + machine.note + QLatin1Char('\n');
    return out;
}

} // namespace

QString ReportText(const QList<OperationResult> &operations, const QList<StartupResult> &startup,
                   const PortEnumeration &ports, const MachineNotes &machine, int runs)
{
    QStringList problems;
    // Has to come before the problems section, because operationsTable fills the list printed
    // there. The start-up part gets the same list, and ports is used only when there are start-up
    // results.
    QString out = introText(runs) + operationsTable(operations, problems);
    if (!startup.isEmpty())
        out += StartupReportText(startup, ports, problems);
    out += machineText(machine);
    if (!problems.isEmpty()) {
        out += QStringLiteral("\n## Runs that went wrong\n\n");
        for (const QString &p : problems)
            out += QStringLiteral("- ") + p + QLatin1Char('\n');
    }
    return out;
}
