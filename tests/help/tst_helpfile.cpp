/*
 * Unpacks the compiled help once into a temporary directory, lists its files, and then checks that
 * copy against the sources and against itself. Qt Test runs initTestCase first and skips the tests
 * when it fails, so they can rely on m_dir and m_listed being filled. The _data slots make one row
 * per source page or per contents and index entry. Parsing is left to helpproject, whose empty
 * results are caught by checks here.
 */
#include "HelpProject.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The Windows help file Zorva.chm as the build made it, read back with libchm's
// tools: every page of the manual inside, every contents and index entry
// pointing at a page and an anchor that exist, one contents entry per section
// of the manual, and the manual's first page as the default topic.
class TestHelpFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pagesInside_data();
    void pagesInside();
    void entriesPointAtAnchors_data();
    void entriesPointAtAnchors();
    void contentsFollowsTheSections();
    void projectSettings();

private:
    QByteArray extracted(const QString &name) const;

    QTemporaryDir m_dir;
    QStringList m_listed; // what enum_chmLib lists as files
};

namespace {

const QString kHelpFile = QStringLiteral(ZORVEX_HELP_FILE);
const QString kSources = QStringLiteral(ZORVEX_HELP_SOURCES);

// A file that can't be opened reads the same as an empty one, so a caller that cares has to check.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Merged channels put the tool's error output into the warning too. Failing to start, running past
// 60 seconds, crashing or a nonzero exit code all give a null array, which initTestCase looks for
// after unpacking.
QByteArray runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), process.readAll().constData());
        return {};
    }
    return process.readAll();
}

} // namespace

void TestHelpFile::initTestCase()
{
    QVERIFY2(QFile::exists(kHelpFile), "Zorva.chm was not built (chmcmd: scripts/install-deps.sh)");
    QVERIFY(m_dir.isValid());
    QVERIFY2(!runTool(QStringLiteral("extract_chmLib"), {kHelpFile, m_dir.path()}).isNull(),
             "extract_chmLib (libchm-bin: scripts/install-deps.sh)");
    const QByteArray listing = runTool(QStringLiteral("enum_chmLib"), {kHelpFile});
    for (const QByteArray &line : listing.split('\n')) {
        // The marker is 11 characters long, so the path starts after at + 11 and its padding is
        // trimmed. Paths keep their leading slash, which is why the tests put one before a page
        // name.
        const int at = line.indexOf("normal file");
        if (at >= 0)
            m_listed.append(QString::fromUtf8(line.mid(at + 11).trimmed()));
    }
    QVERIFY2(!m_listed.isEmpty(), listing.constData());
}

QByteArray TestHelpFile::extracted(const QString &name) const
{
    return readFile(m_dir.filePath(name));
}

void TestHelpFile::pagesInside_data()
{
    QTest::addColumn<QString>("page");
    const QStringList pages =
        QDir(kSources).entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files);
    // Without this, a wrong source directory would leave no page to compare.
    QVERIFY(!pages.isEmpty());
    for (const QString &page : pages)
        QTest::newRow(qPrintable(page)) << page;
}

void TestHelpFile::pagesInside()
{
    QFETCH(QString, page);
    QVERIFY2(m_listed.contains(QLatin1Char('/') + page), qPrintable(m_listed.join(QLatin1Char(' '))));
    // Compared byte for byte, so even a changed line ending fails.
    QCOMPARE(extracted(page), readFile(kSources + QLatin1Char('/') + page));
}

void TestHelpFile::entriesPointAtAnchors_data()
{
    QTest::addColumn<QString>("local");
    for (const char *file : {"Zorva.hhc", "Zorva.hhk"}) {
        const QList<helpproject::Entry> entries = helpproject::SitemapEntries(extracted(QLatin1String(file)));
        QVERIFY2(!entries.isEmpty(), file);
        for (const helpproject::Entry &entry : entries)
            QTest::addRow("%s: %s", file, qPrintable(entry.name)) << entry.local;
    }
}

void TestHelpFile::entriesPointAtAnchors()
{
    QFETCH(QString, local);
    const QString page = local.section(QLatin1Char('#'), 0, 0);
    // Everything after the first "#": "index.html#setup" gives "setup", and an entry without "#"
    // gives an empty anchor, which fails below.
    const QString anchor = local.section(QLatin1Char('#'), 1);
    QVERIFY2(m_listed.contains(QLatin1Char('/') + page), qPrintable(page));
    QVERIFY2(!anchor.isEmpty(), "every entry leads to a place on its page");
    QVERIFY2(helpproject::HasAnchor(extracted(page), anchor), qPrintable(anchor));
}

void TestHelpFile::contentsFollowsTheSections()
{
    const QList<helpproject::Entry> sections =
        helpproject::ManualSections(extracted(QStringLiteral("index.html")));
    const QList<helpproject::Entry> contents =
        helpproject::SitemapEntries(extracted(QStringLiteral("Zorva.hhc")));
    // The lower bound keeps two empty lists from passing as equal when the patterns no longer
    // match.
    QVERIFY(sections.size() >= 9);
    // Equal sizes also keep contents.at(i) in range below, as a failed QCOMPARE leaves the
    // function.
    QCOMPARE(contents.size(), sections.size());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // Both names are raw markup text, so an entity must be spelled alike in the page and the
        // contents.
        QCOMPARE(contents.at(i).name, sections.at(i).name);
        QCOMPARE(contents.at(i).local, QStringLiteral("index.html#") + sections.at(i).local);
    }
}

void TestHelpFile::projectSettings()
{
    const QByteArray project = readFile(kSources + QStringLiteral("/Zorva.hhp"));
    const QByteArray system = extracted(QStringLiteral("#SYSTEM"));
    QVERIFY(!system.isEmpty());
    // The manual's first page, the one F1 opens on Linux too.
    QCOMPARE(helpproject::SystemRecord(system, 2), QStringLiteral("index.html"));
    QCOMPARE(helpproject::SystemRecord(system, 0), QStringLiteral("Zorva.hhc"));
    QCOMPARE(helpproject::SystemRecord(system, 3),
             helpproject::ProjectOption(project, QStringLiteral("Title")));
    // A missing record and a missing Title option both read as empty and would compare equal
    // above.
    QVERIFY(!helpproject::SystemRecord(system, 3).isEmpty());
}

QTEST_GUILESS_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
