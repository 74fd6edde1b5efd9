// zorvex-bench: every operation of the utility against its schedule, the
// processor time it burns and how long the window cannot react, then the cost of
// starting the program beside a reference window (its windows without its work)
// and a bare window. Run it with scripts/bench.sh, which
// builds it in Release and writes docs/benchmarks.md.
//
//   zorvex-bench [--runs N] [--startup-runs N] [--only TEXT] [--no-startup]
//                [--note TEXT] [--out FILE]
#include "Operations.h"
#include "Report.h"
#include "StartupCost.h"

#include "host/PortListLinux.h"
#include "link/AskedWaits.h"
#include "tools/NetworkManagerMock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPortInfo>
#include <QTextStream>

#include <optional>
#include <utility>

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QList<OperationResult> measureOperations(const QString &only, int runs)
{
    const Programs programs{QStringLiteral(SIM_PROGRAM)};
    QList<OperationResult> results;
    const QList<Operation> operations = Operations();
    for (const Operation &op : operations) {
        if (!only.isEmpty() && !op.name.contains(only, Qt::CaseInsensitive))
            continue;
        OperationResult result;
        result.name = op.name;
        for (int run = 1; run <= runs; ++run) {
            Sample sample;
            QString error;
            if (!RunOperation(op, programs, sample, error)) {
                result.problems << op.name + QStringLiteral(", run %1: ").arg(run) + error;
                continue;
            }
            if (!sample.expected)
                result.problems << op.name + QStringLiteral(", run %1 ended otherwise: ").arg(run) +
                                       error;
            result.samples << sample;
            err() << op.name << " #" << run << ": wall " << qRound(sample.wallMs) << " ms, floor "
                  << qRound(sample.floorMs) << " ms, cpu " << qRound(sample.cpuMs) << " ms, gap "
                  << QString::number(sample.gapMs, 'f', 1) << " ms (own "
                  << QString::number(sample.ownGapMs, 'f', 1) << " ms, ending at "
                  << qRound(sample.ownGapEndMs) << " ms)"
                  << (sample.expected ? "" : "  (unexpected outcome)") << Qt::endl;
        }
        results << result;
    }
    return results;
}

struct Program
{
    QString path;
    StartupResult result;
};

// The programs whose start-up is measured, each with its results so far.
class StartupRuns
{
public:
    // One start of p; its figures kept only when keep is set.
    void once(Program &p, bool keep);
    // One start of each under strace, for its system calls.
    QList<StartupResult> traced();

    // The program first: the report's ratios are its own to the others.
    QList<Program> programs{
        {QStringLiteral(ZORVEX_PROGRAM), {QStringLiteral("zorvex"), {}, {}, {}, false}},
        {QStringLiteral(REFERENCE_PROGRAM),
         {QStringLiteral("reference window"), {}, {}, {}, false}},
        {QStringLiteral(BARE_PROGRAM), {QStringLiteral("bare window"), {}, {}, {}, false}},
    };

private:
    QStringList arguments(const Program &p) const
    {
        if (p.path != QLatin1String(BARE_PROGRAM))
            return {};
        return {QString::number(m_size.width()), QString::number(m_size.height())};
    }

    QSize m_size{372, 348}; // the bare window takes the program's size
};

void StartupRuns::once(Program &p, bool keep)
{
    constexpr int SettleMs = 1000;
    StartupSample sample;
    QString error;
    StartupResult &into = p.result;
    if (!RunStartup(p.path, arguments(p), SettleMs, sample, error)) {
        into.problems << into.name + QStringLiteral(" start-up: ") + error;
        return;
    }
    if (p.path == QLatin1String(ZORVEX_PROGRAM))
        m_size = sample.window;
    if (!keep)
        return;
    into.samples << sample;
    err() << into.name << ": start-up " << qRound(sample.startMs) << " ms, cpu "
          << qRound(sample.cpuMs) << " ms, peak " << QString::number(sample.peakMb, 'f', 1) << " MB"
          << Qt::endl;
}

QList<StartupResult> StartupRuns::traced()
{
    QList<StartupResult> results;
    for (Program &p : programs) {
        QString error;
        p.result.traced = TraceStartup(p.path, arguments(p), p.result.trace, error);
        if (!p.result.traced)
            p.result.problems << p.result.name + QStringLiteral(" traced start-up: ") + error;
        results << p.result;
    }
    return results;
}

QList<StartupResult> measureStartup(int runs)
{
    StartupRuns startups;
    QList<Program> &programs = startups.programs;
    // One unrecorded start of each first, so that all find the libraries cached;
    // then they take turns, each run starting with another one.
    for (Program &p : programs)
        startups.once(p, false);
    for (int run = 0; run < runs; ++run) {
        for (qsizetype i = 0; i < programs.size(); ++i)
            startups.once(programs[(run + i) % programs.size()], true);
    }
    return startups.traced();
}

QString ListText(const QList<SystemPortInfo> &present)
{
    return PortListLinux::systemPorts(present).join(QStringLiteral(", "));
}

// The program's port enumeration against QSerialPortInfo's, taking turns.
PortEnumeration measurePorts(int runs)
{
    PortEnumeration result;
    QList<double> own;
    QList<double> qt;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        result.ownList = ListText(PortListLinux::availablePorts());
        own << clock.nsecsElapsed() / 1e6;
        clock.start();
        QList<SystemPortInfo> present;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            present.append({info.portName(), info.description(), info.manufacturer()});
        result.qtList = ListText(present);
        qt << clock.nsecsElapsed() / 1e6;
    }
    result.runs = runs;
    result.ownMs = Median(own);
    result.qtMs = Median(qt);
    return result;
}

// A count of runs: a whole decimal number of at least 1, or nothing.
std::optional<int> RunCount(const QString &text)
{
    bool ok = false;
    const int count = text.toInt(&ok, 10);
    if (!ok || count < 1)
        return std::nullopt;
    return count;
}

QCommandLineOption Option(const char *name, const char *description, const char *valueName = "",
                          const char *defaultValue = "")
{
    return QCommandLineOption(QLatin1String(name), QLatin1String(description),
                              QLatin1String(valueName), QLatin1String(defaultValue));
}

struct BenchOptions
{
    int runs = 3;
    int startupRuns = 7;
    QString only;
    bool operations = true;
    bool startup = true;
    QString note;
    QString out; // empty: stdout
};

// The command line; nothing, after saying why, on a count that is no count.
std::optional<BenchOptions> ReadOptions(const QApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runs = Option("runs", "Runs of each operation (default 3).", "n", "3");
    const QCommandLineOption starts =
        Option("startup-runs", "Starts of each program (default 7).", "n", "7");
    parser.addOptions({runs, starts,
                       Option("only", "Only operations whose name holds this text.", "text"),
                       Option("no-startup", "Leave out the start-up measurement."),
                       Option("no-operations", "Leave out the operations."),
                       Option("note", "A line about the machine for the report.", "text"),
                       Option("out", "Where to write the report (default: stdout).", "file")});
    parser.process(app);
    BenchOptions options;
    for (const auto &[option, count] :
         {std::pair{&runs, &options.runs}, {&starts, &options.startupRuns}}) {
        const std::optional<int> read = RunCount(parser.value(*option));
        if (!read) {
            // A usage error, like an unknown option: nothing is measured.
            err() << "zorvex-bench: --" << option->names().constFirst()
                  << " needs a whole number of at least 1, not \"" << parser.value(*option) << "\""
                  << Qt::endl;
            return std::nullopt;
        }
        *count = *read;
    }
    options.only = parser.value(QStringLiteral("only"));
    options.operations = !parser.isSet(QStringLiteral("no-operations"));
    options.startup = !parser.isSet(QStringLiteral("no-startup"));
    options.note = parser.value(QStringLiteral("note"));
    options.out = parser.value(QStringLiteral("out"));
    return options;
}

bool WriteReport(const QString &text, const QString &out)
{
    if (out.isEmpty()) {
        QTextStream(stdout) << text;
        return true;
    }
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        err() << "zorvex-bench: cannot write " << out << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvex-bench"));
    const std::optional<BenchOptions> options = ReadOptions(app);
    if (!options)
        return 1;
    MachineNotes machine = ReadMachine();
    machine.note = options->note;

    // The Wi-Fi name comes from NetworkManager on a private bus, as in the tests.
    NetworkManagerMock network;
    if (!network.start() || !network.setWifiNetwork("Dome AP")) {
        err() << "zorvex-bench: no stand-in NetworkManager: " << network.errorString() << Qt::endl;
        return 1;
    }

    QList<OperationResult> operations;
    if (options->operations) {
        AskedWaits::setEnabled(true);
        operations = measureOperations(options->only, options->runs);
        AskedWaits::setEnabled(false);
    }
    QList<StartupResult> startup;
    PortEnumeration ports;
    if (options->startup) {
        startup = measureStartup(options->startupRuns);
        ports = measurePorts(20);
    }
    const QString text = ReportText(operations, startup, ports, machine, options->runs);
    return WriteReport(text, options->out) ? 0 : 1;
}
