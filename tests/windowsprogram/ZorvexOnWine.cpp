#include "ZorvexOnWine.h"

#include "FileBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

ZorvexOnWine::ZorvexOnWine(const QString &prefixPath) : m_wine(prefixPath) {}

bool ZorvexOnWine::setUp(QString *error)
{
    if (!QFile::exists(QStringLiteral(ZORVEX_WINDOWS_DEPLOY "/zorvex.exe"))) {
        *error = QStringLiteral("no deployed Windows program: bash scripts/build-windows.sh");
        return false;
    }
    if (!m_display.start(error))
        return false;
    m_wine.setDisplay(m_display.name());
    if (!m_wine.create(error))
        return false;
    if (!m_wine.installNativeDll(QStringLiteral(ZORVEX_WLAN_STANDIN), QStringLiteral("wlanapi"))) {
        *error = QStringLiteral("cannot install the stand-in wlanapi.dll");
        return false;
    }
    m_wine.setVariable(QStringLiteral("ZORVEX_TEST_WLAN_SSID"), QStringLiteral("Dome AP"));

    *error = QStringLiteral("cannot start the simulator");
    // The message is set ahead of the chain because one text serves its four steps; || stops at
    // the first failure. TCP must start before UDP, which is given TCP's port number.
    if (!m_scratch.isValid() || !m_sim.startSerial(m_scratch.path(), kCom) || !m_sim.startTcp() ||
        !m_sim.startUdp(m_sim.tcpPort()))
        return false;
    *error = QStringLiteral("cannot give the prefix its COM5");
    if (!m_wine.mapComPort(kCom, m_sim.serialDevice()) ||
        !m_wine.addRegistryPort(QStringLiteral("\\Device\\ZorvexTest0"), QStringLiteral("COM5")))
        return false;
    error->clear();
    return true;
}

bool ZorvexOnWine::tearDown(QString *error)
{
    // The verdict is taken first and the display stopped whatever it is, so a failed check still
    // ends the display.
    const bool none = m_wine.knowsNoMachinePort(error);
    m_display.stop();
    return none;
}

QString ZorvexOnWine::iniPath() const
{
    return m_wine.appDataFolder() + QStringLiteral("/Tarvelle/Zorvex/Zorva.ini");
}

bool ZorvexOnWine::writeSettings(const QByteArray &bytes) const
{
    QDir().mkpath(QFileInfo(iniPath()).path());
    return WriteAll(iniPath(), bytes);
}

QByteArray ZorvexOnWine::settings() const
{
    return ReadAll(iniPath());
}

int ZorvexOnWine::tool(const QStringList &arguments, QByteArray *out) const
{
    const WineResult result = m_wine.run(QStringLiteral(ZORVEX_WINDOW_TOOL), arguments, 60000);
    if (out)
        *out = result.out;
    return result.finished ? result.exitCode : -1;
}

RunningZorvex::RunningZorvex(ZorvexOnWine &world)
{
    QProcessEnvironment env = world.wine().environment();
    // Wine traces each call of the profile service on the error output: the
    // settings file's writes, as the program asks for them.
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all,+profile"));
    m_process.setProcessEnvironment(env);
}

bool RunningZorvex::start()
{
    // Through window-tool's run, which reports the exit code as Windows has
    // it: Wine's server at times kills the Linux side of a process that has
    // already ended (see WindowTool.cpp).
    m_process.start(QStringLiteral("wine"),
                    {QStringLiteral(ZORVEX_WINDOW_TOOL), QStringLiteral("run"),
                     WinePath(QStringLiteral(ZORVEX_WINDOWS_DEPLOY "/zorvex.exe"))});
    return m_process.waitForStarted(30000);
}

RunningZorvex::~RunningZorvex()
{
    if (running()) {
        // The wait lets the killed process end before m_process is destroyed, as QProcess must not
        // be destroyed while its process runs.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool RunningZorvex::endsWithin(int ms)
{
    return WaitFor([this] { return !running(); }, ms);
}

int RunningZorvex::exitCode()
{
    if (running())
        return -1;
    // Reading a QProcess channel empties it, so the text is appended: howEnded can ask for the
    // code again after a test has.
    m_out += m_process.readAllStandardOutput();
    static const QRegularExpression reported(QStringLiteral("^exit (\\d+)\r?$"),
                                             QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator matches = reported.globalMatch(QString::fromLatin1(m_out));
    int code = -1;
    // The last match wins, so an earlier line of the same form does not count. "exit 3" followed
    // by "exit 0\r" gives 0.
    while (matches.hasNext())
        code = matches.next().captured(1).toInt();
    return code;
}

QString RunningZorvex::howEnded()
{
    if (running())
        return QStringLiteral("still running");
    const QString wine = m_process.exitStatus() == QProcess::NormalExit
                             ? QStringLiteral("exit code %1").arg(m_process.exitCode())
                             : QStringLiteral("killed by signal %1").arg(m_process.exitCode());
    // The trace is joined with + after the arg calls, so a "%1" inside it stays as it is.
    return QStringLiteral("exit code %1 (none reported: -1; window-tool's Linux process: %2), ")
               .arg(exitCode())
               .arg(wine) +
           QString::fromLocal8Bit(errorOutput().right(3000));
}

QByteArray RunningZorvex::errorOutput()
{
    m_err += m_process.readAllStandardError();
    return m_err;
}

QStringList RunningZorvex::settingsWrites()
{
    // 0024:trace:profile:WritePrivateProfileStringW (L"Dome AP", L"Port", L"54372",
    // L"C:\\...\\Zorva.ini")
    static const char pattern[] =
        R"re(:trace:profile:WritePrivateProfileStringW \(L"(.*)", L"(.*)", L"(.*)", L".*\\Zorva\.ini"\))re";
    static const QRegularExpression write(QString::fromLatin1(pattern));
    QStringList writes;
    // The example above becomes "[Dome AP] Port=54372". A call traced without a quoted key or
    // value does not match and is left out.
    for (const QByteArray &line : errorOutput().split('\n')) {
        const QRegularExpressionMatch match = write.match(QString::fromUtf8(line.trimmed()));
        if (match.hasMatch())
            writes << QStringLiteral("[%1] %2=%3")
                          .arg(match.captured(1), match.captured(2), match.captured(3));
    }
    return writes;
}

bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // done() is asked before the clock, so a condition that already holds succeeds even with a
    // timeout of 0. A failure can come some 100 ms late, the length of one wait.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(100);
    }
    return true;
}

QString WinePath(QString path)
{
    // Z: is the drive on which Wine shows the Linux root: "/tmp/a" becomes "Z:\tmp\a". The path
    // comes by value because replace changes it in place.
    return QStringLiteral("Z:") + path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}
