/*
 * Installs the build into a private folder and checks the result as a desktop system would find
 * it. initTestCase runs cmake --install with DESTDIR set and fills m_root, from which the other
 * tests build their paths. They check that the files are present, look into the icons and the
 * manual page, run the desktop's validators and ask HelpViewerDesktop for the installed manual.
 * The local run() helper starts the outside programs and returns exit code and output together.
 */
#include "app/HelpViewerDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

// `cmake --install` of this build into a DESTDIR inside the build folder: the
// program, its manual, the menu entry, the icons, the AppStream metainfo and the
// manual page in their standard places, and what the desktop's validators say.
class TestInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void icons_data();
    void icons();
    void validators_data();
    void validators();
    void programFindsInstalledManual();
    void manualPage();

private:
    // Set as the last step of initTestCase, after the install has succeeded.
    QString m_root; // DESTDIR + prefix
};

namespace {

const QString kDestDir = QStringLiteral(BUILD_DIR "/install-test");
const QString kPrefix = QStringLiteral("/usr");

struct Run
{
    // Stays -1 unless the program ends normally, so a crash or a timeout can never look like the 0
    // of success.
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    // Also taken when the program cannot be started, so a missing tool gives the same "did not
    // finish" text as one that runs beyond 120 seconds.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        process.waitForFinished();
        result.output = QStringLiteral("%1 did not finish").arg(program);
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

} // namespace

void TestInstall::initTestCase()
{
    // Files of an earlier install would otherwise hide that one is no longer installed.
    QVERIFY(QDir(kDestDir).removeRecursively());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR is put in front of the prefix, so files meant for /usr/bin land in
    // install-test/usr/bin and the real /usr is left alone.
    env.insert(QStringLiteral("DESTDIR"), kDestDir);
    const Run install = run(QStringLiteral(CMAKE_COMMAND),
                            {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                             QStringLiteral("--prefix"), kPrefix},
                            env);
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    m_root = kDestDir + kPrefix;
}

void TestInstall::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path :
         {"bin/zorvex", "bin/zorvex-sim", "bin/zorvexctl", "share/zorvex/help/index.html",
          "share/applications/com.tarvelle.Zorvex.desktop",
          "share/metainfo/com.tarvelle.Zorvex.metainfo.xml", "share/man/man1/zorvex.1",
          "share/man/man1/zorvexctl.1"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestInstall::installedFiles()
{
    QFETCH(QString, path);
    const QFileInfo info(m_root + QLatin1Char('/') + path);
    QVERIFY2(info.isFile(), qPrintable(info.filePath()));
    QVERIFY(info.size() > 0);
    // The programs must also have kept their execute permission.
    if (path.startsWith(QLatin1String("bin/")))
        QVERIFY(info.isExecutable());
}

void TestInstall::icons_data()
{
    QTest::addColumn<int>("size");
    for (int size : {48, 128, 256, 512})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestInstall::icons()
{
    QFETCH(int, size);
    // A single arg() replaces both %1 marks, so 48 gives the folder 48x48.
    const QString path =
        m_root + QStringLiteral("/share/icons/hicolor/%1x%1/apps/zorvex.png").arg(size);
    const QImage icon(path);
    // The image is null when the file is missing as well as when it cannot be decoded.
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    // The picture is wider than high: centred, with clear bands above and below.
    QCOMPARE(qAlpha(icon.pixel(size / 2, 0)), 0);
    // For size 48 the three points lie in column 24, at rows 0, 47 and 24: clear, clear and
    // painted.
    QCOMPARE(qAlpha(icon.pixel(size / 2, size - 1)), 0);
    QVERIFY(qAlpha(icon.pixel(size / 2, size / 2)) > 0);
}

void TestInstall::validators_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("desktop-file-validate") << "desktop-file-validate" << QStringList()
                                           << "share/applications/com.tarvelle.Zorvex.desktop";
    // Without network access the outcome depends on the file and not on a connection; without
    // colour the output stays plain text for the search below.
    QTest::newRow("appstreamcli validate")
        << "appstreamcli" << QStringList{"validate", "--no-net", "--no-color"}
        << "share/metainfo/com.tarvelle.Zorvex.metainfo.xml";
}

void TestInstall::validators()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // The + binds tighter than <<, so the full path is joined first and then added as the last
    // argument.
    const Run check = run(program, arguments << m_root + QLatin1Char('/') + file);
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    // Passing with warnings is not passing.
    QVERIFY2(!check.output.contains(QLatin1String("warning"), Qt::CaseInsensitive),
             qPrintable(check.output));
}

void TestInstall::programFindsInstalledManual()
{
    // Given only the bin folder, the program has to arrive at the manual in the neighbouring share
    // folder.
    QCOMPARE(
        HelpViewerDesktop::contentsPage(m_root + QStringLiteral("/bin")),
        QFileInfo(m_root + QStringLiteral("/share/zorvex/help/index.html")).absoluteFilePath());
}

void TestInstall::manualPage()
{
    QFile page(m_root + QStringLiteral("/share/man/man1/zorvex.1"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll();
    QVERIFY(text.startsWith(".TH ZORVEX 1 "));
    // The leading line break ties the heading to the start of a line, and the doubled backslash
    // stands for the single one in the page's source.
    QVERIFY(text.contains("\n.SH NAME\nzorvex \\- "));
    QVERIFY(text.contains("\n.SH SYNOPSIS\n"));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
