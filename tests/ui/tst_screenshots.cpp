/*
 * Runs the program's own RunApplication against a fixture and photographs its windows from a
 * callback inside its message loop. The callback opens the two dialogs, saves and checks each
 * window, then triggers the exit command so that RunApplication returns. Faults and saved paths
 * are only collected during the run and are judged afterwards. A data-driven test first runs
 * LayoutFaults on sample windows with known results, so that an empty fault list means something.
 */
#include "LayoutCheck.h"
#include "WindowsFixture.h"

#include "app/RunApplication.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QTimer>

// The program's three windows on a real X server (Xvfb, the xcb platform):
// each is shown as the user shows it, saved as a PNG in the build folder, and
// checked for captions that do not fit their controls and for controls that
// overlap or stick out of their panel.
class TestScreenshots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkFindsFaults_data();
    void checkFindsFaults();
    void threeWindows();
};

void TestScreenshots::checkFindsFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    const auto cases = LayoutFaultCases();
    for (const LayoutFaultCase &c : cases)
        QTest::newRow(c.row) << QString::fromLatin1(c.fault) << QString::fromLatin1(c.expected);
}

void TestScreenshots::checkFindsFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    const std::unique_ptr<QWidget> window = LayoutFaultSample(fault);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList faults = LayoutFaults(window.get());
    // An empty expected text marks a sample that must pass. Otherwise exactly one fault is
    // allowed, matched by its beginning, so a check that reports the same fault twice fails too.
    if (expected.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(expected), qPrintable(faults.first()));
    }
}

void TestScreenshots::threeWindows()
{
    // On another platform plugin the test stops here, before any picture is written.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString outDir = QStringLiteral(SCREENSHOT_DIR);
    QVERIFY(QDir().mkpath(outDir));

    WindowsFixture f;
    f.name.ssid = ScreenshotNetwork();
    f.services.networkName = &f.name;
    f.writeIni(ScreenshotSettings());

    // The callback fills both lists by reference. They outlive it, because the loop it runs in
    // ends before this function does.
    QStringList faults;
    QStringList saved;
    // Runs inside the program's message loop, after the start-up check.
    QTimer::singleShot(0, this, [&] {
        auto *main = qobject_cast<TMainForm *>(TopLevelNamed("MainForm"));
        if (!main || !QTest::qWaitForWindowExposed(main)) {
            faults << QStringLiteral("the main window did not appear");
            QApplication::quit();
            return;
        }
        // Both commands must return with their window still open, since the loop below looks for
        // the windows only after the second one.
        main->MMEditSettings->trigger();
        main->MMHelpAbout->trigger();
        const auto windows = PicturedWindows();
        for (const auto &[name, file] : windows) {
            QWidget *window = TopLevelNamed(name);
            if (!window || !QTest::qWaitForWindowExposed(window)) {
                // The two numbers are visible and exposed, with -1 for a missing window or native
                // handle: "(1 0)" is a window shown but not yet exposed.
                faults << QStringLiteral("%1 was not shown (%2 %3)")
                              .arg(QLatin1String(name))
                              .arg(window ? window->isVisible() : -1)
                              .arg(window && window->windowHandle()
                                       ? window->windowHandle()->isExposed()
                                       : -1);
                continue;
            }
            QTest::qWait(50); // let the first paint settle
            const QString path =
                QDir(outDir).filePath(QLatin1String(file) + QStringLiteral(".png"));
            if (window->grab().save(path))
                saved << path;
            else
                faults << QStringLiteral("cannot write %1").arg(path);
            const QStringList found = LayoutFaults(window);
            for (const QString &fault : found)
                faults << QLatin1String(name) + QStringLiteral(": ") + fault;
        }
        // Ends the message loop; without it RunApplication would not return.
        main->MMFileExit->trigger();
    });

    QCOMPARE(RunApplication(f.services), 0);
    QCOMPARE(f.prompts.messages, QStringList()); // the start-up check found the network
    // Checked before the count, so a failed window is reported with its reason and not just as 2
    // instead of 3.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(saved.size(), 3);
    for (const QString &path : std::as_const(saved)) {
        // Reads the file back from disk, so a picture that was saved but cannot be loaded fails as
        // well.
        const QPixmap picture(path);
        QVERIFY2(!picture.isNull() && picture.width() > 100, qPrintable(path));
    }
    qInfo("Screenshots: %s", qPrintable(saved.join(QLatin1String(", "))));
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
