#include "cli/CliCommands.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// zorvexctl's command table against what users read: --help (and -h, the
// same) and the man page name every command the program dispatches.
class TestCliCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpListsEveryCommand();
    void manPageListsEveryCommand();
};

namespace {

QByteArray Run(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZORVEXCTL_PROGRAM), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

void TestCliCommands::helpListsEveryCommand()
{
    const QByteArray help = Run({QStringLiteral("--help")});
    QVERIFY(help.startsWith("Usage: zorvexctl"));
    QCOMPARE(Run({QStringLiteral("-h")}), help);
    const QString text = QString::fromLocal8Bit(help);
    for (const CliCommand &command : CliCommands()) {
        // At the start of a line, as a command, not only inside another's text.
        const QRegularExpression line(
            QStringLiteral("^  %1( |$)").arg(QRegularExpression::escape(command.name)),
            QRegularExpression::MultilineOption);
        QVERIFY2(text.contains(line), qPrintable(command.name));
        QVERIFY2(text.contains(command.description), qPrintable(command.description));
    }
}

void TestCliCommands::manPageListsEveryCommand()
{
    QFile page(QStringLiteral(MAN_PAGE));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The page writes a hyphen as "\-".
    const QString text = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), "-");
    const QString commands = text.section(QStringLiteral(".SH COMMANDS"), 1).section(".SH ", 0, 0);
    QVERIFY(!commands.isEmpty());
    for (const CliCommand &command : CliCommands()) {
        const QRegularExpression entry(
            QStringLiteral("^\\.TP\\n\\.BR? %1( |$)").arg(QRegularExpression::escape(command.name)),
            QRegularExpression::MultilineOption);
        QVERIFY2(commands.contains(entry), qPrintable(command.name));
    }
}

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_clicommands.moc"
