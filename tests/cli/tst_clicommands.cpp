#include "cli/CliCommands.h"
#include "cli/CliFailure.h"
#include "cli/CliRun.h"
#include "cli/CliSetOptions.h"
#include "host/NetworkRecord.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// zorvexctl's command table against what users read: --help (and -h, the
// same) and the man page name every command the program dispatches; and the
// documents that list a network's keys list every key the record has, and
// the option set changes it by.
class TestCliCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpListsEveryCommand();
    void manPageListsEveryCommand();
    void documentsAgreeOnFailures_data();
    void documentsAgreeOnFailures();
    void documentsListEveryKey_data();
    void documentsListEveryKey();
    void helpListsEverySetting();
    void documentsNameEverySetOption_data();
    void documentsNameEverySetOption();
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

// Every way a command can fail, as the program itself makes them.
QList<CliFailure> EveryFailure()
{
    QList<CliFailure> failures{
        CliFailure::noNetwork(),           CliFailure::unreadableSettings(QString(), QString()),
        CliFailure::saveFailed(QString()), CliFailure::busy(QString()),
        CliFailure::interrupted(),         CliFailure::notArvik60(),
        CliFailure::noProtocol(),          CliFailure::noPort()};
    for (int outcome = 0; outcome <= int(OperationOutcome::Stopped); ++outcome) {
        if (const auto failure =
                FailureOf(OperationOutcome(outcome), *FindCliCommand(QStringLiteral("probe"))))
            failures << *failure;
    }
    return failures;
}

QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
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

void TestCliCommands::documentsAgreeOnFailures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("codes"); // whether it lists the JSON codes
    QTest::newRow("zorvexctl(1)") << ReadText(QStringLiteral(MAN_PAGE)).replace("\\-", "-") << true;
    QTest::newRow("README") << ReadText(QStringLiteral(SOURCE_DIR "/README.md")) << true;
    QTest::newRow("manual") << ReadText(QStringLiteral(SOURCE_DIR "/docs/help/index.html")) << true;
    QTest::newRow("--help") << QString::fromLocal8Bit(Run({QStringLiteral("--help")})) << false;
}

// The exit statuses, the signals that interrupt and the JSON codes, as the
// program makes them, in every document that states them.
void TestCliCommands::documentsAgreeOnFailures()
{
    QFETCH(QString, text);
    QFETCH(bool, codes);
    QVERIFY(!text.isEmpty());
    for (const CliFailure &failure : EveryFailure()) {
        const QString code = CodeText(failure.code);
        QVERIFY2(!codes || text.contains(QLatin1Char('"') + code + QLatin1Char('"')) ||
                     text.contains(QStringLiteral("<code>") + code + QStringLiteral("<")),
                 qPrintable(code));
        QVERIFY2(text.contains(QString::number(failure.exitStatus)), qPrintable(code));
    }
    QCOMPARE(CliFailure::interrupted().exitStatus, int(ExitInterrupted));
    // What ends a running command with 130: host/EndRequestsLinux's signals.
    for (const char *signal : {"Ctrl+C", "SIGTERM", "SIGHUP"})
        QVERIFY2(text.contains(QLatin1String(signal)), signal);
}

void TestCliCommands::documentsListEveryKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry"); // how the document starts a key's entry
    const QString man = QStringLiteral(".TP\n.B %1\n");
    QTest::newRow("zorvexctl(1)") << ReadText(QStringLiteral(MAN_PAGE)).replace("\\-", "-") << man;
    QTest::newRow("zorvex(1)")
        << ReadText(QStringLiteral(SOURCE_DIR "/packaging/zorvex.1")).replace("\\-", "-") << man;
    QTest::newRow("manual") << ReadText(QStringLiteral(SOURCE_DIR "/docs/help/index.html"))
                            << QStringLiteral("<tr><td><code>%1</code></td>");
}

void TestCliCommands::documentsListEveryKey()
{
    QFETCH(QString, text);
    QFETCH(QString, entry);
    QVERIFY(!text.isEmpty());
    for (const RecordField &field : RecordFields())
        QVERIFY2(text.contains(entry.arg(field.key)), qPrintable(field.key));
}

// Each key set takes is an option of --help with its value, and no line of
// --help is wider than a terminal's 80 columns.
void TestCliCommands::helpListsEverySetting()
{
    const QString help = QString::fromLocal8Bit(Run({QStringLiteral("--help")}));
    QVERIFY(!help.isEmpty());
    for (const RecordField *field : SetFields()) {
        const QString option = QStringLiteral("--%1 <%2>").arg(field->option, SetValueName(*field));
        QVERIFY2(help.contains(option), qPrintable(option));
    }
    for (const QString &line : help.split(QLatin1Char('\n')))
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

void TestCliCommands::documentsNameEverySetOption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry");   // how the document starts a key's entry
    QTest::addColumn<QString>("end");     // what ends it (a pattern)
    QTest::addColumn<QString>("written"); // how it writes set's option
    QTest::newRow("zorvexctl(1)") << ReadText(QStringLiteral(MAN_PAGE)).replace("\\-", "-")
                                  << QStringLiteral(".TP\n.B %1\n")
                                  << QStringLiteral("\\n\\.(TP|RE)\\n")
                                  << QStringLiteral(".B --%1");
    QTest::newRow("manual") << ReadText(QStringLiteral(SOURCE_DIR "/docs/help/index.html"))
                            << QStringLiteral("<tr><td><code>%1</code></td>")
                            << QStringLiteral("</tr>")
                            << QStringLiteral("<code>zorvexctl set --%1</code>");
}

// The entry of each key set takes names the option that changes it.
void TestCliCommands::documentsNameEverySetOption()
{
    QFETCH(QString, text);
    QFETCH(QString, entry);
    QFETCH(QString, end);
    QFETCH(QString, written);
    for (const RecordField *field : SetFields()) {
        const qsizetype start = text.indexOf(entry.arg(field->key));
        QVERIFY2(start >= 0, qPrintable(field->key));
        const qsizetype stop = text.indexOf(QRegularExpression(end), start);
        const QString item = text.mid(start, stop < 0 ? -1 : stop - start).simplified();
        QVERIFY2(item.contains(written.arg(field->option)), qPrintable(item));
    }
}

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_clicommands.moc"
