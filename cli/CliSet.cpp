/*
 * Carries the record settings given on the command line into the terminal context, and words the
 * notice for a port test that falls back on the port list.
 */
#include "cli/CliSet.h"

#include "cli/CliOptions.h"
#include "cli/TerminalContext.h"

void ApplySettings(const CliOptions &options, TerminalContext &context)
{
    for (const CliSetting &setting : options.settings)
        context.setField(*setting.field, setting.shown);
}

QString DefaultPortNote(const CliOptions &options, int rememberedPort, const QString &taken)
{
    // Zero stands for no port in both numbers.
    if (options.comNumber != 0 || rememberedPort != 0)
        return {};
    return QStringLiteral("no port is remembered for this network: testing %1, the first of the "
                          "port list (give another as zorvexctl test-com N)")
        .arg(taken);
}
