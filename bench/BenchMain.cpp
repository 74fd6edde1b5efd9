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

QList<StartupResult> measureStartup(int runs)
{
    // The program first: the report's ratios are its own to the others.
    struct Program
    {
        QString path;
        StartupResult result;
    };
    QList<Program> programs{
        {QStringLiteral(ZORVEX_PROGRAM), {QStringLiteral("zorvex"), {}, {}, {}, false}},
        {QStringLiteral(REFERENCE_PROGRAM), {QStringLiteral("reference window"), {}, {}, {}, false}},
        {QStringLiteral(BARE_PROGRAM), {QStringLiteral("bare window"), {}, {}, {}, false}},
    };
    constexpr int SettleMs = 1000;
    QSize size(372, 348); // the bare window takes the program's size
    const auto once = [&](Program &p, bool keep) {
        QStringList arguments;
        if (p.path == QLatin1String(BARE_PROGRAM))
            arguments << QString::number(size.width()) << QString::number(size.height());
        StartupSample sample;
        QString error;
        StartupResult &into = p.result;
        if (!RunStartup(p.path, arguments, SettleMs, sample, error)) {
            into.problems << into.name + QStringLiteral(" start-up: ") + error;
            return;
        }
        if (p.path == QLatin1String(ZORVEX_PROGRAM))
            size = sample.window;
        if (!keep)
            return;
        into.samples << sample;
        err() << into.name << ": start-up " << qRound(sample.startMs) << " ms, cpu "
              << qRound(sample.cpuMs) << " ms, peak " << QString::number(sample.peakMb, 'f', 1)
              << " MB" << Qt::endl;
    };
    // One unrecorded start of each first, so that all find the libraries cached;
    // then they take turns, each run starting with another one.
    for (Program &p : programs)
        once(p, false);
    for (int run = 0; run < runs; ++run) {
        for (qsizetype i = 0; i < programs.size(); ++i)
            once(programs[(run + i) % programs.size()], true);
    }
    // Then one start of each under strace, for its system calls.
    QList<StartupResult> results;
    for (Program &p : programs) {
        QStringList arguments;
        if (p.path == QLatin1String(BARE_PROGRAM))
            arguments << QString::number(size.width()) << QString::number(size.height());
        QString error;
        p.result.traced = TraceStartup(p.path, arguments, p.result.trace, error);
        if (!p.result.traced)
            p.result.problems << p.result.name + QStringLiteral(" traced start-up: ") + error;
        results << p.result;
    }
    return results;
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvex-bench"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Runs of each operation (default 3)."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption startupRuns(QStringLiteral("startup-runs"),
                                         QStringLiteral("Starts of each program (default 7)."),
                                         QStringLiteral("n"), QStringLiteral("7"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Only operations whose name holds this text."),
                                  QStringLiteral("text"));
    const QCommandLineOption noStartup(QStringLiteral("no-startup"),
                                       QStringLiteral("Leave out the start-up measurement."));
    const QCommandLineOption noOperations(QStringLiteral("no-operations"),
                                          QStringLiteral("Leave out the operations."));
    const QCommandLineOption note(QStringLiteral("note"),
                                  QStringLiteral("A line about the machine for the report."),
                                  QStringLiteral("text"));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Where to write the report (default: stdout)."),
                                 QStringLiteral("file"));
    parser.addOptions({runsOption, startupRuns, only, noStartup, noOperations, note, out});
    parser.process(app);
    const std::optional<int> runs = RunCount(parser.value(runsOption));
    const std::optional<int> starts = RunCount(parser.value(startupRuns));
    for (const auto &[count, option] : {std::pair{runs, &runsOption}, {starts, &startupRuns}}) {
        if (!count) {
            // A usage error, like an unknown option: nothing is measured.
            err() << "zorvex-bench: --" << option->names().constFirst()
                  << " needs a whole number of at least 1, not \"" << parser.value(*option) << "\""
                  << Qt::endl;
            return 1;
        }
    }

    MachineNotes machine = ReadMachine();
    machine.note = parser.value(note);

    // The Wi-Fi name comes from NetworkManager on a private bus, as in the tests.
    NetworkManagerMock network;
    if (!network.start() || !network.setWifiNetwork("Dome AP")) {
        err() << "zorvex-bench: no stand-in NetworkManager: " << network.errorString() << Qt::endl;
        return 1;
    }

    QList<OperationResult> operations;
    if (!parser.isSet(noOperations)) {
        AskedWaits::setEnabled(true);
        operations = measureOperations(parser.value(only), *runs);
        AskedWaits::setEnabled(false);
    }
    QList<StartupResult> startup;
    PortEnumeration ports;
    if (!parser.isSet(noStartup)) {
        startup = measureStartup(*starts);
        ports = measurePorts(20);
    }

    const QString text = ReportText(operations, startup, ports, machine, *runs);
    if (parser.isSet(out)) {
        QFile file(parser.value(out));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text.toUtf8()) < 0) {
            err() << "zorvex-bench: cannot write " << parser.value(out) << Qt::endl;
            return 1;
        }
    } else {
        QTextStream(stdout) << text;
    }
    return 0;
}
