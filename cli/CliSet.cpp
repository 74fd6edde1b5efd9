#include "cli/CliSet.h"

#include "cli/CliOptions.h"
#include "cli/TerminalContext.h"

void ApplySetOptions(const CliOptions &options, TerminalContext &context)
{
    if (options.comNumber != 0)
        context.setPortText(QStringLiteral("COM") + QString::number(options.comNumber));
    if (!options.host.isEmpty())
        context.setHost(options.host);
    if (options.port != 0)
        context.setPort(options.port);
    if (options.arvik60)
        context.setArvik60(*options.arvik60);
    if (options.autoscan)
        context.setAutoscan(*options.autoscan);
}

QString DefaultPortNote(const CliOptions &options, int rememberedPort, const QString &taken)
{
    if (options.comNumber != 0 || rememberedPort != 0)
        return {};
    return QStringLiteral("no port is remembered for this network: testing %1, the first of the "
                          "port list (give another as zorvexctl test-com N)")
        .arg(taken);
}
