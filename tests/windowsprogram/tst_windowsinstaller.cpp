#include "WinePrefix.h"

#include "VirtualDisplay.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The installer built by makensis, under Wine in a prefix of its own, silently
// in both of its modes: for all users (/S: Program Files, the all-users Start
// menu, the entry under HKLM) and for the current user (/S /CurrentUser: the
// user's programs folder, the user's Start menu, the entry under HKCU). The
// installed zorvexctl.exe runs; the entry has a size and the help file as its
// help link; the licences are installed; the uninstaller (/S) removes exactly
// what was installed and nothing of its own stays behind in %TEMP%, while the
// user's settings stay. Interactively, on a virtual display, its pages come
// in order and the last one offers to run the utility (checked) and to open
// the manual; Finish starts the installed utility.
class TestWindowsInstaller : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void zipHoldsTheDeployedFolder();
    void deployedFolderHoldsTheLicences();
    void installsRunsAndUninstalls_data();
    void installsRunsAndUninstalls();
    void pagesEndOfferingToRun();

private:
    int tool(const QStringList &arguments, QByteArray *out = nullptr);
    QString userFolder() const;
    QString query(const QString &key, const QString &value);

    WinePrefix m_wine{QStringLiteral(ZORVEX_TEST_PREFIX)};
    VirtualDisplay m_display;
};

namespace {

const QString kUninstallKey =
    QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zorvex");
const QString kDeployed = QStringLiteral(ZORVEX_WINDOWS_DEPLOY);

QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

qint64 BytesUnder(const QString &folder)
{
    qint64 bytes = 0;
    for (const QString &file : FilesUnder(folder))
        bytes += QFileInfo(QDir(folder).filePath(file)).size();
    return bytes;
}

QString TextOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A Windows path as Wine's registry holds it, from a Linux path in the prefix.
QString WindowsPath(const QString &prefix, const QString &linuxPath)
{
    QString path = QDir(prefix + QStringLiteral("/drive_c")).relativeFilePath(linuxPath);
    return QStringLiteral("C:\\") + path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

} // namespace

void TestWindowsInstaller::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_SETUP_FILE)),
             "no installer: bash scripts/build-windows.sh");
    QString error;
    QVERIFY2(m_display.start(&error), qPrintable(error));
    m_wine.setDisplay(m_display.name());
    QVERIFY2(m_wine.create(&error), qPrintable(error));
}

void TestWindowsInstaller::cleanupTestCase()
{
    m_display.stop();
    QString error;
    QVERIFY2(m_wine.knowsNoMachinePort(&error), qPrintable(error));
}

int TestWindowsInstaller::tool(const QStringList &arguments, QByteArray *out)
{
    const WineResult result = m_wine.run(QStringLiteral(ZORVEX_WINDOW_TOOL), arguments, 60000);
    if (out)
        *out = result.out;
    return result.finished ? result.exitCode : -1;
}

// C:\users\<name> as a Linux path.
QString TestWindowsInstaller::userFolder() const
{
    return QFileInfo(m_wine.appDataFolder() + QStringLiteral("/../..")).canonicalFilePath();
}

// One value of a registry key, as reg prints it ("" when there is none).
QString TestWindowsInstaller::query(const QString &key, const QString &value)
{
    const WineResult result = m_wine.run(
        QStringLiteral("reg"), {QStringLiteral("query"), key, QStringLiteral("/v"), value});
    if (!result.finished || result.exitCode != 0)
        return QString();
    const QRegularExpression line(
        QStringLiteral("^\\s+%1\\s+REG_\\w+\\s+(.*)$").arg(QRegularExpression::escape(value)));
    for (const QString &text : result.lines()) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            return match.captured(1).trimmed();
    }
    return QString();
}

void TestWindowsInstaller::zipHoldsTheDeployedFolder()
{
    QProcess tar;
    tar.start(QStringLiteral(CMAKE_COMMAND),
              {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("tf"),
               QStringLiteral(ZORVEX_ZIP_FILE)});
    QVERIFY(tar.waitForFinished(60000));
    QCOMPARE(tar.exitCode(), 0);
    QStringList listed;
    for (const QString &entry : QString::fromUtf8(tar.readAllStandardOutput()).split('\n')) {
        if (!entry.isEmpty() && !entry.endsWith(QLatin1Char('/')))
            listed << entry.mid(entry.indexOf(QLatin1Char('/')) + 1); // below "Zorvex/"
    }
    listed.sort();
    QCOMPARE(listed, FilesUnder(kDeployed));
}

// What the folder (and so the .zip and the installation) says of the licences:
// the utility's own, Qt's with where its source is, the mingw-w64 runtime's.
void TestWindowsInstaller::deployedFolderHoldsTheLicences()
{
    const QString own = TextOf(kDeployed + QStringLiteral("/LICENSE.txt"));
    QVERIFY(own.startsWith(QStringLiteral("MIT License")));
    QVERIFY(own.contains(QStringLiteral("Copyright (c) 2026 Tarvelle Instruments")));
    QVERIFY(TextOf(kDeployed + QStringLiteral("/licenses/Qt-LGPL-3.0.txt"))
                .contains(QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE")));
    QVERIFY(TextOf(kDeployed + QStringLiteral("/licenses/GPL-3.0.txt"))
                .contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));
    QVERIFY(TextOf(kDeployed + QStringLiteral("/licenses/Qt-copyright.txt"))
                .contains(QStringLiteral("Upstream-Name")));

    const QString readme = TextOf(kDeployed + QStringLiteral("/licenses/README.txt"));
    const QString qtVersion = QStringLiteral(ZORVEX_QT_SOURCE_VERSION);
    QVERIFY(!qtVersion.isEmpty());
    QVERIFY2(readme.contains(QStringLiteral("apt-get source qt6-base=") + qtVersion),
             qPrintable(readme));
    // Each DLL of the mingw-w64 runtime, and its licence file beside.
    for (const char *dll : {"libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll"}) {
        QVERIFY(QFile::exists(kDeployed + QLatin1Char('/') + QLatin1String(dll)));
        const QRegularExpression line(
            QStringLiteral("^  %1: (\\S+)$").arg(QRegularExpression::escape(QLatin1String(dll))),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(readme);
        QVERIFY2(match.hasMatch(), dll);
        QVERIFY2(TextOf(kDeployed + QStringLiteral("/licenses/") + match.captured(1))
                     .contains(QStringLiteral("Copyright")),
                 dll);
    }
}

void TestWindowsInstaller::installsRunsAndUninstalls_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("root");     // HKLM or HKCU
    QTest::addColumn<QString>("programs"); // the folder it installs under, below the prefix
    QTest::addColumn<QString>("startMenu");
    const QString menu = QStringLiteral("/Microsoft/Windows/Start Menu/Programs");
    QTest::newRow("all users") << QStringList{QStringLiteral("/S")} << QStringLiteral("HKLM")
                               << QStringLiteral("/drive_c/Program Files")
                               << QStringLiteral("/drive_c/ProgramData") + menu;
    QTest::newRow("current user") << QStringList{QStringLiteral("/S"),
                                                 QStringLiteral("/CurrentUser")}
                                  << QStringLiteral("HKCU")
                                  << QStringLiteral("{user}/AppData/Local/Programs")
                                  << QStringLiteral("{user}/AppData/Roaming") + menu;
}

void TestWindowsInstaller::installsRunsAndUninstalls()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, root);
    QFETCH(QString, programs);
    QFETCH(QString, startMenu);
    const auto inPrefix = [this](QString path) {
        return path.startsWith(QLatin1String("{user}"))
                   ? path.replace(QStringLiteral("{user}"), userFolder())
                   : m_wine.path() + path;
    };
    const QString installDir = inPrefix(programs) + QStringLiteral("/Tarvelle/Zorvex");
    const QString shortcut = inPrefix(startMenu) + QStringLiteral("/Zorvex port utility.lnk");
    const QString key = root + kUninstallKey;

    const WineResult installed = m_wine.run(QStringLiteral(ZORVEX_SETUP_FILE), arguments);
    QVERIFY(m_wine.waitForPrograms()); // wine may return before the installer has finished
    QVERIFY(installed.finished);
    QCOMPARE(installed.exitCode, 0);

    QStringList expected = FilesUnder(kDeployed);
    expected << QStringLiteral("Uninstall.exe");
    expected.sort();
    QCOMPARE(FilesUnder(installDir), expected);
    QVERIFY(QFile::exists(shortcut));

    // The entry under installed programs: its uninstaller, its size in KB (as
    // much as the files installed, within a few KB per file) and its help.
    const QString windowsDir = WindowsPath(m_wine.path(), installDir);
    QCOMPARE(query(key, QStringLiteral("UninstallString")),
             QStringLiteral("\"%1\\Uninstall.exe\"").arg(windowsDir));
    QCOMPARE(query(key, QStringLiteral("DisplayName")), QStringLiteral("Zorvex port utility"));
    QCOMPARE(query(key, QStringLiteral("HelpLink")), windowsDir + QStringLiteral("\\Zorva.chm"));
    bool ok = false;
    const qint64 sizeKb = query(key, QStringLiteral("EstimatedSize")).toLongLong(&ok, 16);
    QVERIFY(ok);
    const qint64 filesKb = BytesUnder(installDir) / 1024;
    QVERIFY2(sizeKb >= filesKb - expected.size() && sizeKb <= filesKb + 4 * expected.size(),
             qPrintable(QStringLiteral("%1 KB for %2 KB of files").arg(sizeKb).arg(filesKb)));

    const WineResult version =
        m_wine.run(installDir + QStringLiteral("/zorvexctl.exe"), {"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.lines(), QStringList{QStringLiteral("zorvexctl " ZORVEX_VERSION)});

    // The user's settings are the user's: the uninstaller leaves them.
    const QString settings = m_wine.appDataFolder() + QStringLiteral("/Tarvelle/Zorvex/Zorva.ini");
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Dome AP]\r\nComPort=5\r\n");
    file.close();

    const QString temp = userFolder() + QStringLiteral("/Temp");
    const QStringList tempBefore = QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const WineResult removed = m_wine.run(installDir + QStringLiteral("/Uninstall.exe"), {"/S"});
    QVERIFY(m_wine.waitForPrograms()); // the uninstaller runs on from a copy of itself
    QVERIFY(removed.finished);
    // The copy is seen to end at times before its last files are gone; its
    // clean-up prompt runs from system32, which the wait above leaves out.
    QTRY_COMPARE_WITH_TIMEOUT(FilesUnder(installDir), QStringList(), 60000);
    QVERIFY(!QFileInfo::exists(installDir));
    QVERIFY(!QFileInfo::exists(QFileInfo(installDir).path())); // Tarvelle, now empty
    QVERIFY(!QFile::exists(shortcut));
    QCOMPARE(query(key, QStringLiteral("UninstallString")), QString());
    QTRY_COMPARE_WITH_TIMEOUT(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                              tempBefore, 60000);
    QVERIFY(QFile::exists(settings));
}

// Welcome, licence, for whom, folder, then the last page: each waited for by
// its heading, moved on by its button, as a user clicks through.
void TestWindowsInstaller::pagesEndOfferingToRun()
{
    m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_SSID"), QStringLiteral("Dome AP"));
    QVERIFY(
        m_wine.installNativeDll(QStringLiteral(ZORVEX_WLAN_STANDIN), QStringLiteral("wlanapi")));
    const QString setup = QStringLiteral("Zorvex port utility " ZORVEX_VERSION " Setup*");
    QProcess installer;
    installer.setProcessEnvironment(m_wine.environment());
    installer.start(QStringLiteral("wine"), {QStringLiteral(ZORVEX_SETUP_FILE)});
    QVERIFY(installer.waitForStarted());
    QCOMPARE(tool({QStringLiteral("wait"), setup, QStringLiteral("120000")}), 0);

    const auto controls = [this, &setup] {
        QByteArray out;
        tool({QStringLiteral("controls"), setup}, &out);
        return QString::fromUtf8(out).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    };
    const auto pageShows = [&](const QString &line) {
        for (int i = 0; i < 100; ++i) {
            if (controls().contains(line))
                return true;
            QTest::qWait(200);
        }
        return false;
    };
    const QString welcome =
        QStringLiteral("Static|Welcome to Zorvex port utility " ZORVEX_VERSION " Setup|0");
    const QStringList pages[] = {
        {welcome, QStringLiteral("Next >")},
        {QStringLiteral("Static|License Agreement|0"), QStringLiteral("I Agree")},
        {QStringLiteral("Button|Install just for me|0"), QStringLiteral("Next >")},
        {QStringLiteral("Static|Choose Install Location|0"), QStringLiteral("Install")},
    };
    for (const QStringList &page : pages) {
        QVERIFY2(pageShows(page.first()), qPrintable(controls().join(QLatin1Char('\n'))));
        QCOMPARE(tool({QStringLiteral("press"), setup, page.last()}), 0);
    }
    // The footer names the product, not the packager.
    QVERIFY(pageShows(QStringLiteral("Static|Zorvex port utility " ZORVEX_VERSION " |0")));
    QVERIFY(pageShows(QStringLiteral("Button|Run Zorvex port utility|1")));
    QVERIFY(controls().contains(QStringLiteral("Button|Read the manual (Zorva.chm)|0")));

    QCOMPARE(tool({QStringLiteral("press"), setup, QStringLiteral("Finish")}), 0);
    const QString mainTitle = QStringLiteral("Zorvex interface utility");
    QCOMPARE(tool({QStringLiteral("wait"), mainTitle, QStringLiteral("120000")}), 0);
    QCOMPARE(tool({QStringLiteral("close"), mainTitle}), 0);
    QVERIFY(m_wine.waitForPrograms());

    // Installed for all users; removed again for the rows' sake.
    const QString installDir = m_wine.programFilesFolder() + QStringLiteral("/Tarvelle/Zorvex");
    QVERIFY(QFile::exists(installDir + QStringLiteral("/zorvex.exe")));
    m_wine.run(installDir + QStringLiteral("/Uninstall.exe"), {"/S"});
    QVERIFY(m_wine.waitForPrograms());
    QVERIFY(!QFileInfo::exists(installDir));
}

QTEST_GUILESS_MAIN(TestWindowsInstaller)
#include "tst_windowsinstaller.moc"
