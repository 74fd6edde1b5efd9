#include "cli/CliCommands.h"
#include "cli/CliFailure.h"
#include "cli/CliRun.h"
#include "cli/CliSetOptions.h"
#include "host/NetworkRecord.h"

#ifdef ZORVEX_TEST_PREFIX
#include "WinePrefix.h"
#endif

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// zorvexctl's command table against what users read: --help (and -h, the
// same) and the man page name every command the program dispatches; and the
// documents that list a network's keys list every key the record has, and
// the option set changes it by. Built twice: for the Linux zorvexctl, and for
// zorvexctl.exe run under Wine, whose --help must speak of what Windows has;
// both fit an 80-column console.
class TestCliCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void helpListsEveryCommand();
    void helpFitsAConsole();
    void helpSpeaksOfItsPlatform();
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

#ifdef ZORVEX_TEST_PREFIX
WinePrefix g_wine{QStringLiteral(ZORVEX_TEST_PREFIX)};
#endif

// What ends a running command with 130 (host/EndRequestsLinux's signals,
// host/EndRequestsWindows' console events), and the words --help uses for
// what only its own platform has; the other platform's never appear in it.
const QStringList kLinuxEnds{"Ctrl+C", "SIGTERM", "SIGHUP"};
const QStringList kWindowsEnds{"Ctrl+C", "Ctrl+Break", "closing the console window"};
const QStringList kLinuxWords =
    kLinuxEnds + QStringList{"zorvexctl(1)", "NetworkManager", "ModemManager"};
const QStringList kWindowsWords =
    kWindowsEnds + QStringList{"Zorva.chm", "location access", "WLAN service"};
#ifdef ZORVEX_TEST_PREFIX
const QStringList &kHelpEnds = kWindowsEnds;
const QStringList &kHelpWords = kWindowsWords;
const QStringList kForeignWords =
    QStringList{"SIGTERM",      "SIGHUP",   "signal", "NetworkManager", "ModemManager",
                "zorvexctl(1)", "man page", "udev",   "/dev/"};
#else
const QStringList &kHelpEnds = kLinuxEnds;
const QStringList &kHelpWords = kLinuxWords;
const QStringList kForeignWords =
    QStringList{"Ctrl+Break", "console window", "Zorva.chm", "Device Manager", "WLAN"};
#endif

QByteArray Run(const QStringList &arguments)
{
#ifdef ZORVEX_TEST_PREFIX
    const WineResult result = g_wine.run(QStringLiteral(ZORVEXCTL_PROGRAM), arguments);
    QByteArray out = result.out;
    return result.finished && result.exitCode == 0 ? out.replace("\r\n", "\n") : QByteArray();
#else
    QProcess process;
    process.start(QStringLiteral(ZORVEXCTL_PROGRAM), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
#endif
}

QString Help()
{
    static const QString help = QString::fromLocal8Bit(Run({QStringLiteral("--help")}));
    return help;
}

// Every way a command can fail, as the program itself makes them.
QList<CliFailure> EveryFailure()
{
    QList<CliFailure> failures{
        CliFailure::noNetwork(),           CliFailure::unreadableSettings(QString(), QString()),
        CliFailure::saveFailed(QString()), CliFailure::busy(QString()),
        CliFailure::interrupted(),         CliFailure::notArvik60(),
        CliFailure::noProtocol(),          CliFailure::noPort()};
    // Each reason Windows gives for having no network name.
    for (int reason = 0; reason < NoNetworkReasonCount; ++reason) {
        NetworkNameReading reading;
        reading.reason = NoNetworkReason(reason);
        failures << CliFailure::noNetwork(reading);
    }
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

void TestCliCommands::initTestCase()
{
#ifdef ZORVEX_TEST_PREFIX
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEXCTL_PROGRAM)),
             "no deployed Windows program: bash scripts/build-windows.sh");
    QString error;
    QVERIFY2(g_wine.create(&error), qPrintable(error));
#endif
    QVERIFY(!Help().isEmpty());
}

void TestCliCommands::helpListsEveryCommand()
{
    const QString text = Help();
    QVERIFY(text.startsWith(QStringLiteral("Usage: zorvexctl")));
    QCOMPARE(QString::fromLocal8Bit(Run({QStringLiteral("-h")})), text);
    for (const CliCommand &command : CliCommands()) {
        // At the start of a line, as a command, not only inside another's text.
        const QRegularExpression line(
            QStringLiteral("^  %1( |$)").arg(QRegularExpression::escape(command.name)),
            QRegularExpression::MultilineOption);
        QVERIFY2(text.contains(line), qPrintable(command.name));
        // Wrapped to the width, maybe over several lines. The table here is
        // this Linux build's: a platform's own note in parentheses may differ.
        QString description = command.description.simplified();
#ifdef ZORVEX_TEST_PREFIX
        description = description.section(QStringLiteral(" ("), 0, 0);
#endif
        QVERIFY2(text.simplified().contains(description), qPrintable(description));
    }
}

void TestCliCommands::helpFitsAConsole()
{
    for (const QString &line : Help().split(QLatin1Char('\n')))
        QVERIFY2(line.size() < 80, qPrintable(QStringLiteral("%1: %2").arg(line.size()).arg(line)));
}

void TestCliCommands::helpSpeaksOfItsPlatform()
{
    const QString text = Help().simplified();
    for (const QString &word : kHelpWords)
        QVERIFY2(text.contains(word), qPrintable(word));
    for (const QString &word : kForeignWords)
        QVERIFY2(!text.contains(word, Qt::CaseInsensitive), qPrintable(word));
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
    QTest::addColumn<bool>("codes");       // whether it lists the JSON codes
    QTest::addColumn<QStringList>("ends"); // what it says ends a command with 130
    const QString man = ReadText(QStringLiteral(MAN_PAGE)).replace("\\-", "-");
    QTest::newRow("zorvexctl(1)") << man << true << kLinuxEnds;
    QTest::newRow("README") << ReadText(QStringLiteral(SOURCE_DIR "/README.md")) << true
                            << kLinuxEnds + kWindowsEnds;
    QTest::newRow("manual") << ReadText(QStringLiteral(SOURCE_DIR "/docs/help/index.html")) << true
                            << kLinuxEnds + kWindowsEnds;
    QTest::newRow("--help") << Help() << false << kHelpEnds;
}

// The exit statuses, what interrupts and the JSON codes, as the program makes
// them, in every document that states them.
void TestCliCommands::documentsAgreeOnFailures()
{
    QFETCH(QString, text);
    QFETCH(bool, codes);
    QFETCH(QStringList, ends);
    QVERIFY(!text.isEmpty());
    for (const CliFailure &failure : EveryFailure()) {
        const QString code = CodeText(failure.code);
        QVERIFY2(!codes || text.contains(QLatin1Char('"') + code + QLatin1Char('"')) ||
                     text.contains(QStringLiteral("<code>") + code + QStringLiteral("<")),
                 qPrintable(code));
        QVERIFY2(text.contains(QString::number(failure.exitStatus)), qPrintable(code));
    }
    QCOMPARE(CliFailure::interrupted().exitStatus, int(ExitInterrupted));
    const QString flowing = text.simplified();
    for (const QString &end : ends)
        QVERIFY2(flowing.contains(end), qPrintable(end));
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

// Each key set takes is an option of --help with its value (the width of
// its lines is helpFitsAConsole's).
void TestCliCommands::helpListsEverySetting()
{
    const QString help = Help();
    QVERIFY(!help.isEmpty());
    for (const RecordField *field : SetFields()) {
        const QString option = QStringLiteral("--%1 <%2>").arg(field->option, SetValueName(*field));
        QVERIFY2(help.contains(option), qPrintable(option));
    }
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
