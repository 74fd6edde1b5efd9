#include "LayoutCheck.h"
#include "StandInServices.h"

#include "app/RunApplication.h"
#include "host/PortListSource.h"
#include "host/ProfileStore.h"
#include "host/SettingsLocation.h"
#include "host/SystemSources.h"
#include "ui/MainForm.h"
#include "ui/PlatformServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <cstdio>

// zorvex-screencheck.exe OUTDIR
// The program's three windows as the Windows program shows them, with the
// fonts and metrics of the system it runs on (under Wine, Wine's): each is
// saved as OUTDIR/<file>.png and held to the layout rule of
// tests/support/LayoutCheck, which is first proven on its fault samples here
// too. The windows run in the program's own run (RunApplication) over the
// real settings file and port list of the user it runs as; the Wi-Fi name,
// the dialogs and the help are stand-ins. What it found goes to
// OUTDIR/report.json, for tests/windowsprogram/tst_windowsscreenshots. Built
// beside the Windows program for the tests, never deployed.

namespace {

// Runs the event loop until the window system shows the window, as far as
// 30 s; false if it never does.
bool WaitExposed(QWidget *window)
{
    QElapsedTimer clock;
    clock.start();
    while (!window->windowHandle() || !window->windowHandle()->isExposed()) {
        if (clock.hasExpired(30000))
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Layout requests posted while the window came up.
    QCoreApplication::processEvents();
    return true;
}

QJsonArray ToJson(const QStringList &lines)
{
    return QJsonArray::fromStringList(lines);
}

QString FontOf(const QWidget *window)
{
    const QFontInfo font(window->font());
    return QStringLiteral("%1, %2 px").arg(font.family()).arg(font.pixelSize());
}

// The rule on its samples: each must find what its case expects.
QJsonArray CheckFaultSamples()
{
    QJsonArray cases;
    const auto all = LayoutFaultCases();
    for (const LayoutFaultCase &c : all) {
        const std::unique_ptr<QWidget> sample = LayoutFaultSample(QLatin1String(c.fault));
        sample->show();
        QJsonObject result{{QStringLiteral("row"), QLatin1String(c.row)},
                           {QStringLiteral("shown"), WaitExposed(sample.get())},
                           {QStringLiteral("faults"), ToJson(LayoutFaults(sample.get()))}};
        cases.append(result);
    }
    return cases;
}

// Opens the settings dialog and the About box from the main window's menu,
// then pictures and checks each window, and ends the program with File > Exit.
QJsonArray CheckWindows(const QString &outDir)
{
    QJsonArray result;
    auto *main = qobject_cast<TMainForm *>(TopLevelNamed("MainForm"));
    if (!main || !WaitExposed(main))
        return result;
    main->MMEditSettings->trigger();
    main->MMHelpAbout->trigger();
    const auto windows = PicturedWindows();
    for (const PicturedWindow &pictured : windows) {
        QJsonObject entry{{QStringLiteral("name"), QLatin1String(pictured.name)}};
        QWidget *window = TopLevelNamed(pictured.name);
        entry.insert(QStringLiteral("shown"), window && WaitExposed(window));
        if (window && window->isVisible()) {
            const QString path =
                QDir(outDir).filePath(QLatin1String(pictured.file) + QStringLiteral(".png"));
            QFile::remove(path);
            entry.insert(QStringLiteral("picture"), window->grab().save(path) ? path : QString());
            entry.insert(QStringLiteral("font"), FontOf(window));
            entry.insert(QStringLiteral("faults"), ToJson(LayoutFaults(window)));
        }
        result.append(entry);
    }
    main->MMFileExit->trigger();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: zorvex-screencheck OUTDIR\n", stderr);
        return 2;
    }
    const QString outDir = arguments.at(1);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(outDir));
        return 2;
    }

    QJsonObject report;
    report.insert(QStringLiteral("style"), QApplication::style()->name());
    report.insert(QStringLiteral("cases"), CheckFaultSamples());

    FixedNetworkName name;
    name.ssid = ScreenshotNetwork();
    ScriptedPrompts prompts;
    CountingHelp help;
    PlatformServices services;
    services.networkName = &name;
    services.prompts = &prompts;
    services.help = &help;
    services.configBase = [] { return UserConfigBase(); };
    services.makePortList = [](const QString &portsDir) { return MakeSystemPortList(portsDir); };
    services.makeProfileStore = [](const QString &iniFilePath) {
        return MakeSystemProfileStore(iniFilePath);
    };
    // The record the windows show, in the Windows file's own line ends.
    QFile settings(SettingsFilePath());
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        settings.write(ScreenshotSettings()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(settings.fileName()));
        return 2;
    }
    settings.close();

    QJsonArray windows;
    // Runs inside the program's message loop, after the start-up check.
    QTimer::singleShot(0, &app, [&] { windows = CheckWindows(outDir); });
    report.insert(QStringLiteral("exitCode"), RunApplication(services));
    report.insert(QStringLiteral("windows"), windows);
    report.insert(QStringLiteral("messages"), ToJson(prompts.messages));
    report.insert(QStringLiteral("errors"), ToJson(prompts.errors));

    QSaveFile file(QDir(outDir).filePath(QStringLiteral("report.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(report).toJson()) < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return 2;
    }
    return 0;
}
