#include "WinePrefix.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

QStringList WineResult::lines() const
{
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

WinePrefix::~WinePrefix()
{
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
    QProcess::execute(QStringLiteral("env"),
                      {QStringLiteral("WINEPREFIX=") + m_path, QStringLiteral("wineserver"),
                       QStringLiteral("-k")});
    QDir(m_path).removeRecursively();
    const WineResult boot = run(QStringLiteral("wineboot"), {QStringLiteral("-i")}, 240000);
    waitForPrograms();
    if (!boot.finished || boot.exitCode != 0 || !QFile::exists(m_path + "/system.reg")) {
        *error = QStringLiteral("wineboot made no prefix in %1: %2")
                     .arg(m_path, QString::fromLocal8Bit(boot.err.right(2000)));
        return false;
    }
    return true;
}

QString WinePrefix::appDataFolder() const
{
    const QDir users(m_path + QStringLiteral("/drive_c/users"));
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
    QFile::remove(target);
    if (!QFile::copy(file, target))
        return false;
    m_overrides += QStringLiteral(";") + name + QStringLiteral("=n,b");
    return true;
}

bool WinePrefix::mapComPort(int number, const QString &device)
{
    const QString link = m_path + QStringLiteral("/dosdevices/com") + QString::number(number);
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
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(30000))
        return result;
    process.write(input);
    process.closeWriteChannel();
    if (process.state() != QProcess::NotRunning)
        loop.exec();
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

void WinePrefix::waitForPrograms() const
{
    QProcess server;
    server.setProcessEnvironment(environment());
    server.start(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    server.waitForFinished(120000);
}
