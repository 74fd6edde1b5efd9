#include "StartupReport.h"

namespace {

// Targets against the reference window, which has the program's windows but
// not its work.
constexpr double StartRatioTarget = 1.15;
constexpr double PeakRatioTarget = 1.1;

QString num(double value, int decimals = 0)
{
    return QString::number(value, 'f', decimals);
}

QString yesNo(bool met)
{
    return met ? QStringLiteral("yes") : QStringLiteral("**no**");
}

struct Medians
{
    double start = 0;
    double cpu = 0;
    double peak = 0;
};

} // namespace

QString StartupReportText(const QList<StartupResult> &startup, QStringList &problems)
{
    QString out = QStringLiteral(
        "\n## Start-up\n\n"
        "Time from starting the process to its main window first shown (exposed and painted), "
        "and its peak resident memory (VmHWM) about a second later, as a new user starts it (no "
        "settings file yet; the start-up check opens the settings dialog). The reference window "
        "(`zorvex-reference-window`) has the program's main window, menus, settings dialog and "
        "about box with the same controls and fonts, and shows the settings dialog after the "
        "main window as the program does for a new user, but does no work: it is linked with Qt "
        "Widgets only, without the Network, SerialPort and D-Bus modules, and reads no settings, "
        "port list or network name. The bare window is an empty Qt Widgets window of the same "
        "size (`zorvex-bare-window`), which draws no text. All are started the same way in the "
        "same run, taking turns. Median / worst of each. Targets against the reference window's "
        "medians: start-up at most 1.15 times, peak memory at most 1.1 times; the bare window is "
        "shown for comparison only.\n\n");
    out += QStringLiteral("| Program | Runs | Start-up ms | Processor ms until shown | "
                          "Peak memory MB |\n");
    out += QStringLiteral("|---|---:|---:|---:|---:|\n");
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
        medians << Medians{Median(start), Median(cpu), Median(peak)};
        out += QStringLiteral("| %1 | %2 | %3 / %4 | %5 / %6 | %7 / %8 |\n")
                   .arg(r.name)
                   .arg(r.samples.size())
                   .arg(num(Median(start)), num(Worst(start)), num(Median(cpu)), num(Worst(cpu)),
                        num(Median(peak), 1), num(Worst(peak), 1));
        problems << r.problems;
    }
    for (qsizetype i = 1; i < startup.size(); ++i) {
        const Medians &program = medians.first();
        const Medians &other = medians.at(i);
        if (other.start <= 0 || other.peak <= 0 || other.cpu <= 0)
            continue;
        const double startRatio = program.start / other.start;
        const double peakRatio = program.peak / other.peak;
        const bool judged = i == 1; // the reference window
        out += QStringLiteral("| %1 / %2 | | %3%4 | %5 | %6%7 |\n")
                   .arg(startup.first().name, startup.at(i).name, num(startRatio, 2),
                        judged ? QStringLiteral(" (target met: %1)")
                                     .arg(yesNo(startRatio <= StartRatioTarget))
                               : QString(),
                        num(program.cpu / other.cpu, 2), num(peakRatio, 2),
                        judged ? QStringLiteral(" (target met: %1)")
                                     .arg(yesNo(peakRatio <= PeakRatioTarget))
                               : QString());
    }
    return out;
}
