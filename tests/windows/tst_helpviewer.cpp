#include "HelpProject.h"
#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The Windows program's help call (win32::ShowHelpContents) under Wine on a
// virtual X display, driven by zorvex-help-check.exe: the built Zorva.chm
// opens in the HTML Help viewer's window, titled with the project's Title and
// its contents tree holding the contents file's entries in order, and closes;
// a missing help file returns from the call, leaves no viewer and ends the
// program normally (a message of the system, should one come, is closed).
class TestHelpViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void builtHelpFileShowsItsContents();
    void missingHelpFileIsNoCrash();

private:
    struct Run
    {
        bool finished = false;
        int exitCode = -1;
        QStringList lines;
        QByteArray errors;
    };
    Run check(const QString &helpFile);

    VirtualDisplay m_display;
    QString m_displayName;
    QString m_title;
};

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList linesStartingWith(const QStringList &lines, const QString &word)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line == word || line.startsWith(word + QLatin1Char(' ')))
            found.append(line.mid(word.size() + 1));
    }
    return found;
}

} // namespace

void TestHelpViewer::initTestCase()
{
    m_title = helpproject::ProjectOption(readFile(QStringLiteral(ZORVEX_HELP_SOURCES "/Zorva.hhp")),
                                         QStringLiteral("Title"));
    QVERIFY(!m_title.isEmpty());
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_HELP_FILE)),
             "Zorva.chm was not built (chmcmd: scripts/install-deps.sh)");

    QString error;
    QVERIFY2(m_display.start(&error), qPrintable(error));
    m_displayName = m_display.name();
}

void TestHelpViewer::cleanupTestCase()
{
    m_display.stop();
}

TestHelpViewer::Run TestHelpViewer::check(const QString &helpFile)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_displayName);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    // Read when it has ended: Wine services it brings up may keep the pipes
    // open for a while.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // A desktop of its own: the prefix's default desktop belongs to the other
    // windows tests, which run without a display and leave it without one.
    const QString desktop =
        QStringLiteral("/desktop=ZorvexHelp%1,1024x768").arg(QCoreApplication::applicationPid());
    process.start(QStringLiteral(ZORVEX_WINE),
                  {QStringLiteral("explorer"), desktop, QStringLiteral(ZORVEX_HELP_CHECK), helpFile,
                   m_title});
    Run run;
    run.finished = process.waitForFinished(120000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = QString::fromUtf8(process.readAllStandardOutput())
                    .remove(QLatin1Char('\r'))
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = process.readAllStandardError();
    return run;
}

void TestHelpViewer::builtHelpFileShowsItsContents()
{
    const Run run = check(QStringLiteral(ZORVEX_HELP_FILE));
    const QByteArray seen = run.lines.join(QLatin1Char('\n')).toUtf8() + '\n' + run.errors;
    QVERIFY2(run.finished, seen.constData());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.lines.contains(QStringLiteral("shown 1")), seen.constData());
    QVERIFY2(run.lines.contains(QStringLiteral("window")), seen.constData());

    QStringList expected;
    const auto contents =
        helpproject::SitemapEntries(readFile(QStringLiteral(ZORVEX_HELP_SOURCES "/Zorva.hhc")));
    for (const helpproject::Entry &entry : contents)
        expected.append(entry.name);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(linesStartingWith(run.lines, QStringLiteral("entry")), expected);

    QVERIFY2(run.lines.contains(QStringLiteral("closed 1")), seen.constData());
    QCOMPARE(linesStartingWith(run.lines, QStringLiteral("other")), QStringList());
}

void TestHelpViewer::missingHelpFileIsNoCrash()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const Run run = check(empty.filePath(QStringLiteral("Zorva.chm")));
    const QByteArray seen = run.lines.join(QLatin1Char('\n')).toUtf8() + '\n' + run.errors;
    QVERIFY2(run.finished, seen.constData());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.lines.contains(QStringLiteral("shown 0")), seen.constData());
    QVERIFY2(!run.lines.contains(QStringLiteral("window")), seen.constData());
    // Only a message box of the system may have come, never a window of ours
    // or an empty viewer.
    for (const QString &other : linesStartingWith(run.lines, QStringLiteral("other")))
        QVERIFY2(other.startsWith(QLatin1String("#32770")), qPrintable(other));
    if (!linesStartingWith(run.lines, QStringLiteral("other")).isEmpty())
        qInfo("the system said: %s",
              qPrintable(
                  linesStartingWith(run.lines, QStringLiteral("text")).join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
