#include "cli/CliSet.h"

#include "cli/CliOptions.h"
#include "cli/TerminalHost.h"

void ApplySetOptions(const CliOptions &options, TerminalHost &host)
{
    if (options.comNumber != 0)
        host.setPortText(QStringLiteral("COM") + QString::number(options.comNumber));
    if (!options.host.isEmpty())
        host.setHost(options.host);
    if (options.port != 0)
        host.setPort(options.port);
    if (options.arvik60)
        host.setArvik60(*options.arvik60);
    if (options.autoscan)
        host.setAutoscan(*options.autoscan);
}

QString DefaultPortNote(const CliOptions &options, int rememberedPort, const QString &taken)
{
    if (options.comNumber != 0 || rememberedPort != 0)
        return {};
    return QStringLiteral("no port is remembered for this network: testing %1, the first of the "
                          "port list (give another as zorvexctl test-com N)")
        .arg(taken);
}
