#include "cli/CliRun.h"
#include "cli/TerminalText.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char *argv[])
{
#ifdef SIGPIPE
    // Output cut short (a pipe into head or grep -q) loses lines, not the
    // operation: the command runs on, saves, and ends with its own status.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvexctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    return RunCli(ArgumentsFromBytes(argc, argv));
}
