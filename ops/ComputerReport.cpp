/*
 * Turns the gathered facts into one plain text, section by section, ending in a newline. The Qt
 * and system details are looked up here; the rest comes from the caller. An empty port list, an
 * unknown network or an absent log gets a line saying so, while an absent record adds nothing.
 */
#include "ops/ComputerReport.h"

#include "host/NetworkRecord.h"
#include "host/SsidText.h"
#include "ops/ComputerCheck.h"

#include <QSysInfo>

QString ComputerReport(const ComputerReportFacts &facts)
{
    // qVersion() is the library loaded at run time, QT_VERSION_STR the one compiled against; the
    // two can differ.
    QStringList lines{
        QStringLiteral("Zorvex port utility: check of this computer"),
        QString(),
        QStringLiteral("Program: ") + facts.program,
        QStringLiteral("Qt: %1 (built with %2)").arg(qVersion(), QT_VERSION_STR),
        QStringLiteral("System: %1, kernel %2 %3")
            .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion()),
        QString(),
        QStringLiteral("Checks:")};
    lines << ChecksAsLines(facts.checks, true);
    lines << QString() << QStringLiteral("Port list:");
    for (const QString &port : facts.ports)
        lines << QStringLiteral("    ") + port;
    if (facts.ports.isEmpty())
        lines << QStringLiteral("    (empty)");
    lines << QString()
          << QStringLiteral("Network: ") + (facts.network.isEmpty()
                                                ? QStringLiteral("(none known)")
                                                : SsidForDisplay(facts.network));
    // Key and value go into one arg() call, so a value that itself holds %1 is printed as it
    // stands.
    if (facts.record) {
        // The keys as the settings file holds them.
        for (const auto &[key, value] : EntriesOfSave(RecordAsShown(*facts.record)))
            lines << QStringLiteral("    %1=%2").arg(key, value);
    }
    lines << QString() << QStringLiteral("Last operation's log:");
    if (!facts.log)
        lines << QStringLiteral("    (kept by the window only: its Help > Check this computer "
                                "copies it)");
    else
        for (const QString &line : *facts.log)
            lines << QStringLiteral("    ") + line;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
