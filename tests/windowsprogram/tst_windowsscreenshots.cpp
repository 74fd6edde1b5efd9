#include "WinePrefix.h"

#include "LayoutCheck.h"
#include "VirtualDisplay.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTest>

// The three windows of the Windows program under Wine, with the fonts and
// metrics Wine gives, held to the same layout rule as tst_screenshots holds
// them on Linux: zorvex-screencheck.exe (built beside zorvex.exe,
// tests/screencheck) runs beside the deployed Qt DLLs and plugins on a
// virtual X display, proves the rule on its fault samples, shows the windows
// in the program's own run, saves a PNG of each in the build folder
// (screenshots-windows/) and reports the faults it found. It runs twice:
// with the fonts Wine finds as it is set up (Debian's Wine finds the
// machine's own, DejaVu Sans, but not its own fonts), then with Wine's own
// fonts (fonts-wine: its Tahoma, its MS Sans Serif) in the prefix's Fonts
// folder, where Windows has Tahoma.
class TestWindowsScreenshots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void checkFindsFaults_data();
    void checkFindsFaults();
    void threeWindows_data();
    void threeWindows();

private:
    bool installCheckProgram(const QString &folder);
    bool installWineFonts();
    void runCheck(const QString &setup);

    // Declared first, ended last: Wine's server and its programs end (with
    // m_wine) while their display is still there.
    VirtualDisplay m_display;
    WinePrefix m_wine{QStringLiteral(ZORVEX_TEST_PREFIX)};
    QString m_program;
    QMap<QString, QJsonObject> m_reports; // by font setup
};

namespace {

const QString kOutDir = QStringLiteral(SCREENSHOT_DIR);
const QString kWineFonts = QStringLiteral("/usr/share/wine/fonts");

// The font setups the windows are checked in, and the folders (below
// kOutDir) of their pictures.
const QList<QPair<QString, QString>> kSetups = {
    {QStringLiteral("fonts as found"), QString()},
    {QStringLiteral("Wine's own fonts"), QStringLiteral("wine-fonts")}};

QString OutDir(const QString &setup)
{
    for (const auto &[name, folder] : kSetups) {
        if (name == setup)
            return folder.isEmpty() ? kOutDir : kOutDir + QLatin1Char('/') + folder;
    }
    return QString();
}

QStringList Strings(const QJsonValue &value)
{
    QStringList result;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array)
        result << item.toString();
    return result;
}

bool CopyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

// The check program in a folder of the prefix, with the deployed folder's
// DLLs and plugins beside it, as zorvex.exe finds them when installed.
bool TestWindowsScreenshots::installCheckProgram(const QString &folder)
{
    const QDir deploy(QStringLiteral(ZORVEX_WINDOWS_DEPLOY));
    if (!QDir().mkpath(folder) || !CopyFile(QStringLiteral(ZORVEX_SCREEN_CHECK),
                                            folder + QStringLiteral("/zorvex-screencheck.exe")))
        return false;
    const QStringList dlls = deploy.entryList({QStringLiteral("*.dll")}, QDir::Files);
    for (const QString &dll : dlls) {
        if (!CopyFile(deploy.filePath(dll), folder + QLatin1Char('/') + dll))
            return false;
    }
    for (const QString &plugins : {QStringLiteral("platforms"), QStringLiteral("styles")}) {
        const QDir from(deploy.filePath(plugins));
        const QString to = folder + QLatin1Char('/') + plugins;
        if (!QDir().mkpath(to))
            return false;
        const QStringList files = from.entryList(QDir::Files);
        for (const QString &file : files) {
            if (!CopyFile(from.filePath(file), to + QLatin1Char('/') + file))
                return false;
        }
    }
    return !dlls.isEmpty();
}

void TestWindowsScreenshots::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_WINDOWS_DEPLOY "/zorvex.exe")),
             "no deployed Windows program: bash scripts/build-windows.sh");
    QVERIFY2(QFile::exists(QStringLiteral(ZORVEX_SCREEN_CHECK)),
             "no " ZORVEX_SCREEN_CHECK ": bash scripts/build-windows.sh");
    QString error;
    QVERIFY2(m_display.start(&error), qPrintable(error));
    m_wine.setDisplay(m_display.name());
    // The test itself runs on the offscreen platform: the check program must not.
    m_wine.setVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
    QVERIFY2(m_wine.create(&error), qPrintable(error));

    const QString folder = m_wine.path() + QStringLiteral("/drive_c/ScreenCheck");
    QVERIFY(installCheckProgram(folder));
    m_program = folder + QStringLiteral("/zorvex-screencheck.exe");
    QDir(kOutDir).removeRecursively();

    runCheck(kSetups.at(0).first);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(installWineFonts(),
             qPrintable(QStringLiteral("Wine's own fonts cannot be put into the prefix (%1; "
                                       "scripts/install-deps.sh installs fonts-wine)")
                            .arg(kWineFonts)));
    runCheck(kSetups.at(1).first);
}

// Wine's own fonts in the prefix's Fonts folder, where each program of the
// prefix finds them as it starts.
bool TestWindowsScreenshots::installWineFonts()
{
    const QDir fonts(kWineFonts);
    const QStringList files = fonts.entryList(QDir::Files);
    const QString target = m_wine.path() + QStringLiteral("/drive_c/windows/Fonts");
    if (!files.contains(QStringLiteral("tahoma.ttf")) || !QDir().mkpath(target))
        return false;
    for (const QString &file : files) {
        if (!CopyFile(fonts.filePath(file), target + QLatin1Char('/') + file))
            return false;
    }
    return true;
}

// One run of the check program, its report kept under the setup's name.
void TestWindowsScreenshots::runCheck(const QString &setup)
{
    const QString outDir = OutDir(setup);
    QVERIFY(QDir().mkpath(outDir));
    const WineResult run =
        m_wine.run(m_program, {QDir::toNativeSeparators(QStringLiteral("Z:") + outDir)}, 300000);
    QVERIFY2(
        run.finished && run.exitCode == 0,
        qPrintable(QStringLiteral("%1: zorvex-screencheck.exe ended with %2 (finished: %3): %4")
                       .arg(setup)
                       .arg(run.exitCode)
                       .arg(run.finished)
                       .arg(QString::fromLocal8Bit(run.err.right(2000)))));
    // Nothing of the run stays behind.
    QVERIFY(m_wine.waitForPrograms(60000));

    QFile file(outDir + QStringLiteral("/report.json"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QJsonParseError parsed;
    const QJsonObject report = QJsonDocument::fromJson(file.readAll(), &parsed).object();
    QVERIFY2(parsed.error == QJsonParseError::NoError, qPrintable(parsed.errorString()));
    m_reports.insert(setup, report);
}

void TestWindowsScreenshots::cleanupTestCase()
{
    QString error;
    QVERIFY2(m_wine.knowsNoMachinePort(&error), qPrintable(error));
}

void TestWindowsScreenshots::checkFindsFaults_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("expected");
    const auto cases = LayoutFaultCases();
    for (const auto &setup : kSetups) {
        for (const LayoutFaultCase &c : cases)
            QTest::addRow("%s: %s", qPrintable(setup.first), c.row)
                << setup.first << QString::fromLatin1(c.row) << QString::fromLatin1(c.expected);
    }
}

// The rule finds each sample's fault under Wine's metrics too, and nothing
// where all fits: a check that passes the windows proves something there.
void TestWindowsScreenshots::checkFindsFaults()
{
    QFETCH(QString, setup);
    QFETCH(QString, row);
    QFETCH(QString, expected);
    const QJsonArray cases = m_reports.value(setup).value(QStringLiteral("cases")).toArray();
    QJsonObject found;
    for (const QJsonValue &c : cases) {
        if (c.toObject().value(QStringLiteral("row")).toString() == row)
            found = c.toObject();
    }
    QVERIFY2(!found.isEmpty(), "the check program did not run this case");
    QVERIFY(found.value(QStringLiteral("shown")).toBool());
    const QStringList faults = Strings(found.value(QStringLiteral("faults")));
    if (expected.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(expected), qPrintable(faults.first()));
    }
}

void TestWindowsScreenshots::threeWindows_data()
{
    QTest::addColumn<QString>("setup");
    for (const auto &setup : kSetups)
        QTest::newRow(qPrintable(setup.first)) << setup.first;
}

void TestWindowsScreenshots::threeWindows()
{
    QFETCH(QString, setup);
    const QJsonObject report = m_reports.value(setup);
    QCOMPARE(report.value(QStringLiteral("exitCode")).toInt(-1), 0);
    // The start-up check found the network and asked nothing.
    QCOMPARE(Strings(report.value(QStringLiteral("messages"))), QStringList());
    QCOMPARE(Strings(report.value(QStringLiteral("errors"))), QStringList());

    const QJsonArray windows = report.value(QStringLiteral("windows")).toArray();
    const auto pictured = PicturedWindows();
    QCOMPARE(windows.size(), pictured.size());
    QStringList faults;
    QStringList saved;
    for (int i = 0; i < windows.size(); ++i) {
        const QJsonObject window = windows.at(i).toObject();
        const QString name = QLatin1String(pictured.at(i).name);
        QCOMPARE(window.value(QStringLiteral("name")).toString(), name);
        if (!window.value(QStringLiteral("shown")).toBool()) {
            faults << name + QStringLiteral(" was not shown");
            continue;
        }
        const QString path =
            QDir(OutDir(setup))
                .filePath(QLatin1String(pictured.at(i).file) + QStringLiteral(".png"));
        const QImage picture(path);
        if (window.value(QStringLiteral("picture")).toString().isEmpty() || picture.isNull() ||
            picture.width() <= 100)
            faults << QStringLiteral("%1: no picture in %2").arg(name, path);
        else
            saved << path;
        const QStringList found = Strings(window.value(QStringLiteral("faults")));
        for (const QString &fault : found)
            faults << name + QStringLiteral(": ") + fault;
        qInfo("%s: %s style, font %s", qPrintable(name),
              qPrintable(report.value(QStringLiteral("style")).toString()),
              qPrintable(window.value(QStringLiteral("font")).toString()));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(saved.size(), 3);
    qInfo("Screenshots: %s", qPrintable(saved.join(QLatin1String(", "))));
}

QTEST_MAIN(TestWindowsScreenshots)
#include "tst_windowsscreenshots.moc"
