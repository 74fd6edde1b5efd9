/*
 * Runs the checks of this computer for the doctor command and turns their result into output and
 * an exit status. RunDoctor copies its setup into the check's, runs it with a callback that
 * notices a stop, and prints the checks as JSON or as lines. The report comes after the printing,
 * so the answer is on screen even when the file cannot be written.
 */
#include "cli/CliDoctor.h"

#include "cli/TerminalText.h"
#include "host/PortListSource.h"
#include "host/ReportFile.h"
#include "host/SystemSources.h"
#include "link/StopFlag.h"
#include "ops/ComputerCheck.h"
#include "ops/ComputerReport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <cstring>
#ifdef Q_OS_UNIX
#include <langinfo.h>
#endif

namespace {

constexpr int kInterrupted = 130;
constexpr int kReportNotWritten = 4;

bool TerminalShowsUnicode()
{
#ifdef Q_OS_UNIX
    // Only these two spellings count; with another one, or none, the lines are asked for without
    // Unicode.
    const char *codeset = ::nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
#else
    // Lines go out in the ANSI code page, which has no check marks.
    return false;
#endif
}

void PrintJson(const DoctorChecks &checks, bool allPassed)
{
    // The remedy key stays in each object and is null for a check that passed, so a reader need
    // not test for its presence.
    QJsonArray list;
    for (const DoctorCheck &check : checks)
        list.append(QJsonObject{
            {QStringLiteral("id"), check.id},
            {QStringLiteral("ok"), check.ok},
            {QStringLiteral("found"), check.found},
            {QStringLiteral("remedy"), check.ok ? QJsonValue() : QJsonValue(check.remedy)}});
    PrintJsonLine(QJsonObject{{QStringLiteral("ok"), allPassed}, {QStringLiteral("checks"), list}});
}

// --report: the checks and what a support request needs, in a file the user
// reads before sending it; written by descriptor, as its folder's owner.
bool WriteReport(const DoctorSetup &setup, const ComputerCheckResult &result)
{
    ComputerReportFacts facts;
    facts.program = QStringLiteral("zorvexctl ") + QCoreApplication::applicationVersion();
    facts.checks = result.checks;
    // The port list is read at this moment; the other facts come from the finished check.
    facts.ports = MakeSystemPortList(setup.portsDir)->serialPorts();
    facts.network = result.network;
    facts.record = result.record;
    QString error;
    if (!WriteReportFile(setup.reportFile, ComputerReport(facts).toUtf8(), &error)) {
        std::fprintf(stderr, "zorvexctl: cannot write the report %s: %s\n",
                     TerminalText(setup.reportFile).constData(), TerminalText(error).constData());
        return false;
    }
    return true;
}

} // namespace

int RunDoctor(const DoctorSetup &setup, const StopFlag &stop)
{
    // Signals arrive through the event loop: let them in between checks.
    const auto interrupted = [&stop] {
        // Events first, then the flag: a signal already waiting is handled here and seen by this
        // same call, not the next one.
        QCoreApplication::processEvents();
        return stop.isRaised();
    };
    ComputerCheckSetup check;
    check.iniPath = setup.iniPath;
    check.portsDir = setup.portsDir;
    check.network = setup.network;
    check.probe = setup.probe;
    const std::optional<ComputerCheckResult> result = CheckThisComputer(check, stop, interrupted);
    // No result means the run was cut short: nothing is printed and no report is written.
    if (!result)
        return kInterrupted;

    const bool allPassed = AllPassed(result->checks);
    if (setup.json) {
        PrintJson(result->checks, allPassed);
    } else {
        for (const QString &line : ChecksAsLines(result->checks, TerminalShowsUnicode()))
            PrintLine(line);
    }
    // A report that fails hides the checks' own status: with a failed check as well, the exit
    // status is 4 and not 1.
    if (!setup.reportFile.isEmpty() && !WriteReport(setup, *result))
        return kReportNotWritten;
    return allPassed ? 0 : 1;
}
