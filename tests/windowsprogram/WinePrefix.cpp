/*
 * Runs Windows programs from a Linux test in a Wine prefix of their own. A shell script makes and
 * checks the prefix, while DLLs, COM ports and folders are handled as plain files and links below
 * its path. The settings kept in the object reach a process only through environment(), which is
 * built anew for each start, so a change affects only what starts later. Programs run inside a
 * local event loop, and those that outlive their starter are found through /proc.
 */
#include "WinePrefix.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

QStringList WineResult::lines() const
{
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty rest, and gives "a" and "b". Only that
    // one empty rest is dropped, so blank lines at the end of the output are kept; empty output
    // gives an empty list.
    QStringList result;
    for (QString line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        result << line;
    }
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

WinePrefix::WinePrefix(const QString &path) : m_path(path) {}

namespace {

// Runs tests/support/wine-prefix.sh with a command on the prefix; its exit
// status, and what it wrote to standard error.
int RunScript(const QProcessEnvironment &env, const QStringList &arguments, QString *err)
{
    QProcess script;
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("sh"),
                 QStringList{QStringLiteral(ZORVEX_WINE_PREFIX_SCRIPT)} + arguments);
    // Making a prefix takes minutes on a busy machine.
    if (!script.waitForFinished(600000)) {
        script.kill();
        // The killed script has to be collected before its exit status can be read below.
        script.waitForFinished(5000);
    }
    *err = QString::fromLocal8Bit(script.readAllStandardError());
    // A script ended by a signal gives -1, which callers see as a failure like any other status
    // but 0.
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
}

// The Windows program a process of Wine runs (its first argument), if its
// environment names the prefix; nothing for other processes (the server).
QString WindowsProgramIn(const QString &pid, const QByteArray &prefixVariable)
{
    const QString proc = QStringLiteral("/proc/") + pid;
    // The link of a process that has ended, or that belongs to another user, cannot be read; the
    // name is then empty and the process is passed over.
    const QString loader =
        QFileInfo(QFileInfo(proc + QStringLiteral("/exe")).symLinkTarget()).fileName();
    if (!loader.startsWith(QLatin1String("wine")) || loader.startsWith(QLatin1String("wineserver")))
        return QString();
    QFile environ(proc + QStringLiteral("/environ"));
    QFile cmdline(proc + QStringLiteral("/cmdline"));
    if (!environ.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
        return QString();
    // Entries are separated by zero bytes and compared whole, so a prefix /t/a does not match a
    // process of /t/ab.
    if (!environ.readAll().split('\0').contains(prefixVariable))
        return QString();
    return QString::fromLocal8Bit(cmdline.readAll().split('\0').value(0));
}

} // namespace

WinePrefix::~WinePrefix()
{
    // The variable limits the command to the server of this prefix; execute() waits until the
    // command has ended.
    QProcess::execute(QStringLiteral("env"),
                      {QStringLiteral("WINEPREFIX=") + m_path, QStringLiteral("wineserver"),
                       QStringLiteral("-k")});
}

QProcessEnvironment WinePrefix::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), m_path);
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), m_overrides);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Inserted after the fixed values, so setVariable() can replace any of those above, but not
    // the display variables settled below.
    env.insert(m_variables);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (m_display.isEmpty())
        env.remove(QStringLiteral("DISPLAY"));
    else
        env.insert(QStringLiteral("DISPLAY"), m_display);
    return env;
}

bool WinePrefix::create(QString *error)
{
    // The server ends with this process too, should the test be killed.
    const QString owner = QString::number(QCoreApplication::applicationPid());
    QString err;
    // The display and overrides must be set before this call if the processes the script starts
    // are to have them.
    if (RunScript(environment(), {QStringLiteral("start"), m_path, owner}, &err) != 0) {
        *error = QStringLiteral("no Wine prefix in %1: %2").arg(m_path, err.right(2000));
        return false;
    }
    return true;
}

bool WinePrefix::knowsNoMachinePort(QString *error) const
{
    // RunScript() overwrites *error with the script's standard error. As the result depends on
    // *error being empty, any message there counts as a failure even with exit status 0, and a
    // silent failure needs a text of its own.
    if (RunScript(environment(), {QStringLiteral("check"), m_path}, error) != 0 && error->isEmpty())
        *error = QStringLiteral("wine-prefix.sh check failed");
    QFile opens(environment().value(QStringLiteral("ZORVEX_DEVICE_OPENS")));
    if (opens.open(QIODevice::ReadOnly)) {
        // The closing bracket is part of the mark, so that a prefix whose path merely begins with
        // this one does not match.
        const QByteArray mark = ", Wine prefix " + QFile::encodeName(m_path) + ")";
        for (const QByteArray &line : opens.readAll().split('\n')) {
            if (line.contains(mark))
                *error += QString::fromLocal8Bit(line) + QLatin1Char('\n');
        }
    }
    return error->isEmpty();
}

QString WinePrefix::appDataFolder() const
{
    const QDir users(m_path + QStringLiteral("/drive_c/users"));
    // The first folder other than Public is taken as the user's; before the prefix is made there
    // is none, and the result is empty.
    for (const QString &user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (user != QLatin1String("Public"))
            return users.filePath(user + QStringLiteral("/AppData/Roaming"));
    }
    return QString();
}

QString WinePrefix::programFilesFolder() const
{
    return m_path + QStringLiteral("/drive_c/Program Files");
}

bool WinePrefix::installNativeDll(const QString &file, const QString &name)
{
    const QString target =
        m_path + QStringLiteral("/drive_c/windows/system32/") + name + QStringLiteral(".dll");
    // QFile::copy() does not overwrite, so Wine's own file has to go first.
    QFile::remove(target);
    if (!QFile::copy(file, target))
        return false;
    // With the default this gives "mscoree,mshtml=d;wlanapi=n,b". setDllOverrides() replaces the
    // whole text, so calling it afterwards would lose this entry.
    m_overrides += QStringLiteral(";") + name + QStringLiteral("=n,b");
    return true;
}

bool WinePrefix::mapComPort(int number, const QString &device)
{
    const QString link = m_path + QStringLiteral("/dosdevices/com") + QString::number(number);
    // Removes only the link, not the device it leads to; QFile::link() fails if the name is
    // already taken.
    QFile::remove(link);
    return QFile::link(device, link);
}

bool WinePrefix::addRegistryPort(const QString &driverName, const QString &portName)
{
    const WineResult added =
        run(QStringLiteral("reg"),
            {QStringLiteral("add"), QStringLiteral("HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM"),
             QStringLiteral("/v"), driverName, QStringLiteral("/t"), QStringLiteral("REG_SZ"),
             QStringLiteral("/d"), portName, QStringLiteral("/f")});
    // A crashed process can leave an exit code too, so finished is checked as well.
    return added.finished && added.exitCode == 0;
}

WineResult WinePrefix::run(const QString &program, const QStringList &arguments, int timeoutMs,
                           const QByteArray &input) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProgram(QStringLiteral("wine"));
    process.setArguments(QStringList{program} + arguments);
    WineResult result;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The timer can fire only once the loop runs, but its time counts from here, so a slow start
    // uses up part of timeoutMs.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start();
    // The result keeps its defaults: finished false and exit code -1.
    if (!process.waitForStarted(30000))
        return result;
    process.write(input);
    // The channel closes once the input has been written, so a program that reads to the end of
    // its input does not wait for ever.
    process.closeWriteChannel();
    // A program that ended during waitForStarted() has already sent its signal, and quit() has no
    // effect on a loop not yet running: exec() would then wait for the whole timeout.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // Still running means the time is up: finished stays false and the exit code -1, but what was
    // printed until then is still returned below.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    } else {
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

bool WinePrefix::waitForPrograms(int timeoutMs) const
{
    // The server stays for the whole test, so it cannot be waited for: what
    // it runs is read from /proc instead. Wine's own services run from
    // C:\windows\system32 and stay.
    const QByteArray variable = "WINEPREFIX=" + QFile::encodeName(m_path);
    const auto running = [&variable] {
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            const QString program = WindowsProgramIn(pid, variable);
            // Windows paths ignore case, so "C:\Windows\System32\services.exe" is passed over as
            // well.
            if (!program.isEmpty() &&
                !program.startsWith(QLatin1String("C:\\windows\\system32\\"), Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    QElapsedTimer timer;
    timer.start();
    // Looks before checking the time, so a prefix with nothing running gives true even with a
    // timeout of 0.
    while (running()) {
        if (timer.hasExpired(timeoutMs))
            return false;
        // Keeps the event loop going between looks, so objects in the test's thread can still
        // answer the programs.
        QTest::qWait(100);
    }
    return true;
}
