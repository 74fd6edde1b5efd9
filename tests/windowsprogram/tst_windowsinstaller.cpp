#include "WinePrefix.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

// The installer built by makensis, under Wine in a prefix of its own: /S
// installs silently into Program Files with a Start-menu shortcut and an entry
// under installed programs; the installed zorvexctl.exe runs; the uninstaller
// (/S) removes exactly what was installed and leaves the user's settings.
class TestWindowsInstaller : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void installsRunsAndUninstalls();

private:
    QString installDir() const;
    QString shortcut() const;
    bool uninstallEntry();

    WinePrefix m_wine{QStringLiteral(ZORVEX_TEST_PREFIX)};
};

namespace {

const QString kUninstallKey =
    QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zorvex");

QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

void TestWindowsInstaller::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_SETUP_FILE)),
             "no installer: bash scripts/build-windows.sh");
    QString error;
    QVERIFY2(m_wine.create(&error), qPrintable(error));
}

void TestWindowsInstaller::cleanupTestCase()
{
    QString error;
    QVERIFY2(m_wine.knowsNoMachinePort(&error), qPrintable(error));
}

QString TestWindowsInstaller::installDir() const
{
    return m_wine.programFilesFolder() + QStringLiteral("/Tarvelle/Zorvex");
}

QString TestWindowsInstaller::shortcut() const
{
    return m_wine.path() + QStringLiteral("/drive_c/ProgramData/Microsoft/Windows/Start Menu/"
                                          "Programs/Zorvex port utility.lnk");
}

bool TestWindowsInstaller::uninstallEntry()
{
    const WineResult query = m_wine.run(
        QStringLiteral("reg"), {QStringLiteral("query"), kUninstallKey, QStringLiteral("/v"),
                                QStringLiteral("UninstallString")});
    return query.finished && query.exitCode == 0 && query.out.contains("Uninstall.exe");
}

void TestWindowsInstaller::installsRunsAndUninstalls()
{
    const WineResult installed = m_wine.run(QStringLiteral(ZORVEX_SETUP_FILE), {"/S"});
    QVERIFY(m_wine.waitForPrograms()); // wine may return before the installer has finished
    QVERIFY(installed.finished);
    QCOMPARE(installed.exitCode, 0);

    QStringList expected = FilesUnder(QStringLiteral(ZORVEX_WINDOWS_DEPLOY));
    expected << QStringLiteral("Uninstall.exe");
    expected.sort();
    QCOMPARE(FilesUnder(installDir()), expected);
    QVERIFY(QFile::exists(shortcut()));
    QVERIFY(uninstallEntry());

    const WineResult version =
        m_wine.run(installDir() + QStringLiteral("/zorvexctl.exe"), {"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.lines(), QStringList{QStringLiteral("zorvexctl " ZORVEX_VERSION)});

    // The user's settings are the user's: the uninstaller leaves them.
    const QString settings = m_wine.appDataFolder() + QStringLiteral("/Tarvelle/Zorvex/Zorva.ini");
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Dome AP]\r\nComPort=5\r\n");
    file.close();

    const WineResult removed =
        m_wine.run(installDir() + QStringLiteral("/Uninstall.exe"), {"/S"});
    QVERIFY(m_wine.waitForPrograms()); // the uninstaller runs on from a copy of itself
    QVERIFY(removed.finished);
    QCOMPARE(FilesUnder(installDir()), QStringList());
    QVERIFY(!QFileInfo::exists(installDir()));
    QVERIFY(!QFile::exists(shortcut()));
    QVERIFY(!uninstallEntry());
    QVERIFY(QFile::exists(settings));
}

QTEST_GUILESS_MAIN(TestWindowsInstaller)
#include "tst_windowsinstaller.moc"
