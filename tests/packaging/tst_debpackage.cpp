/*
 * Builds the Debian package with cpack and checks its name, dependencies and contents.
 * initTestCase does all the slow work once: it runs cpack into an emptied folder, then has
 * dpkg-deb read the result into m_depends and m_contents. The data-driven tests only search those
 * two members, so they rely on initTestCase having succeeded.
 */
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// cpack's .deb of this build: its name, what it holds, and dependencies that
// dpkg-shlibdeps found (Debian's Qt 6 runtime packages) plus the platform plugins.
class TestDebPackage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void dependsOnQtRuntime_data();
    void dependsOnQtRuntime();
    void holdsTheInstalledFiles_data();
    void holdsTheInstalledFiles();

private:
    QString m_deb;
    // Bare package names, with the version conditions cut off.
    QStringList m_depends;
    QString m_contents;
};

namespace {

const QString kOutDir = QStringLiteral(BUILD_DIR "/package-test");

// Returns what the program printed and sets ok to true only if it finished in time, did not crash
// and exited with 0. Error output is merged in, so a caller can show the text as the reason of a
// failure.
QString run(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A program that cannot be started makes waitForFinished return false, so it ends as a failure
    // like one that runs beyond 240 seconds.
    process.start(program, arguments);
    *ok = process.waitForFinished(240000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

void TestDebPackage::initTestCase()
{
    // A package left from an earlier run would spoil the count of one below. A folder that does
    // not exist yet counts as removed.
    QVERIFY(QDir(kOutDir).removeRecursively());
    bool ok = false;
    const QString log =
        run(QStringLiteral(CPACK_COMMAND),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), kOutDir},
            &ok);
    QVERIFY2(ok, qPrintable(log));
    const QStringList debs = QDir(kOutDir).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    // Anchored at both ends; zorvex_1.3.3_amd64.deb passes, for example.
    QVERIFY2(QRegularExpression(QStringLiteral("^zorvex_1\\.3\\.3_[a-z0-9]+\\.deb$"))
                 .match(debs.first())
                 .hasMatch(),
             qPrintable(debs.first()));
    m_deb = QDir(kOutDir).filePath(debs.first());

    const QString depends = run(QStringLiteral("dpkg-deb"),
                                {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")}, &ok);
    QVERIFY2(ok, qPrintable(depends));
    // Splitting at commas leaves a space before later entries, so trimming must come before the
    // cut at the first space. An entry like "libqt6gui6 (>= ...)" becomes "libqt6gui6".
    for (const QString &item : depends.split(QLatin1Char(','), Qt::SkipEmptyParts))
        m_depends << item.trimmed().section(QLatin1Char(' '), 0, 0);
    m_contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb}, &ok);
    QVERIFY2(ok, qPrintable(m_contents));
}

void TestDebPackage::dependsOnQtRuntime_data()
{
    QTest::addColumn<QString>("package");
    for (const char *package : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6",
                                "libqt6serialport6", "libqt6dbus6", "qt6-qpa-plugins"})
        QTest::newRow(package) << QString::fromLatin1(package);
}

void TestDebPackage::dependsOnQtRuntime()
{
    QFETCH(QString, package);
    // Compares whole names, so a longer package name that merely begins the same does not count.
    QVERIFY2(m_depends.contains(package), qPrintable(m_depends.join(QLatin1String(", "))));
    // Runtime packages only: nothing of the build.
    for (const QString &item : std::as_const(m_depends))
        QVERIFY2(!item.endsWith(QLatin1String("-dev")), qPrintable(item));
}

void TestDebPackage::holdsTheInstalledFiles_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path :
         {"./usr/bin/zorvex", "./usr/bin/zorvex-sim", "./usr/bin/zorvexctl",
          "./usr/share/zorvex/help/index.html",
          "./usr/share/applications/com.tarvelle.Zorvex.desktop",
          "./usr/share/metainfo/com.tarvelle.Zorvex.metainfo.xml", "./usr/share/man/man1/zorvex.1",
          "./usr/share/man/man1/zorvexctl.1", "./usr/share/doc/zorvex/copyright",
          "./usr/share/icons/hicolor/48x48/apps/zorvex.png",
          "./usr/share/icons/hicolor/512x512/apps/zorvex.png"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestDebPackage::holdsTheInstalledFiles()
{
    QFETCH(QString, path);
    // The space before and the line end after the path make it a full match: the line for
    // ./usr/bin/zorvex-sim cannot pass for ./usr/bin/zorvex.
    QVERIFY2(m_contents.contains(QLatin1Char(' ') + path + QLatin1Char('\n')), qPrintable(path));
}

QTEST_GUILESS_MAIN(TestDebPackage)
#include "tst_debpackage.moc"
