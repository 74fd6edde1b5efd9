#include "CtlProcess.h"
#include "FileBytes.h"
#include "TempConfig.h"

#include "host/IniDocument.h"
#include "tools/ControllerSim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uid_t kUser = 65534; // nobody, the owner of the settings folder
constexpr gid_t kGroup = 65534;
constexpr int kCom = 97;
constexpr int kSwaps = 20000; // a race row's swapper, at most
constexpr int kRaceRuns = 4;  // zorvexctl runs while it swaps
const QByteArray kSecret("root's own secret\n");

// One line per entry under dir: its name, kind, owner, mode and content.
QStringList Snapshot(const QString &dir)
{
    QStringList lines;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status = {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        const QByteArray hash =
            S_ISREG(status.st_mode)
                ? QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256).toHex()
                : QByteArray();
        lines << QStringLiteral("%1 %2:%3 %4 %5")
                     .arg(path)
                     .arg(status.st_uid)
                     .arg(status.st_gid)
                     .arg(status.st_mode, 0, 8)
                     .arg(QString::fromLatin1(hash));
    }
    lines.sort();
    return lines;
}

// A terminal only root may open: a pseudo-terminal whose far end is root's,
// mode 0600. Whatever is written to that end arrives at master.
struct RootTerminal
{
    int master = -1;
    QString slave;
    termios before = {};

    bool open()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return false;
        slave = QString::fromLocal8Bit(::ptsname(master));
        const QByteArray name = QFile::encodeName(slave);
        return ::chown(name.constData(), 0, 0) == 0 && ::chmod(name.constData(), 0600) == 0 &&
               ::tcgetattr(master, &before) == 0;
    }
    ~RootTerminal()
    {
        if (master >= 0)
            ::close(master);
    }
    // Bytes written to the terminal since it was opened.
    QByteArray received() const
    {
        QByteArray bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        return bytes;
    }
    bool settingsKept() const
    {
        termios now = {};
        return ::tcgetattr(master, &now) == 0 && now.c_lflag == before.c_lflag &&
               now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag;
    }
};

bool Chown(const QString &path, uid_t user, gid_t group)
{
    return ::lchown(QFile::encodeName(path).constData(), user, group) == 0;
}

bool Link(const QString &target, const QString &link)
{
    return QFile::link(target, link) && Chown(link, kUser, kGroup);
}

bool Chmod(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool HardLink(const QString &target, const QString &link)
{
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

QString UserNameOf(uid_t user)
{
    const passwd *entry = ::getpwuid(user);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(user);
}

// A device of the machine's port table (COM1-96) that exists and that the
// folder's owner may not open, looked at without opening it: its COM number
// and path, or 0.
std::pair<int, QString> TableDeviceOnlyForOthers()
{
    const std::pair<const char *, int> ranges[] = {{"ttyS", 1}, {"ttyUSB", 33}, {"ttyACM", 65}};
    for (const auto &[prefix, first] : ranges) {
        for (int i = 0; i < 32; ++i) {
            const QString device = QStringLiteral("/dev/%1%2").arg(QLatin1String(prefix)).arg(i);
            struct stat status = {};
            if (::stat(QFile::encodeName(device).constData(), &status) != 0 ||
                !S_ISCHR(status.st_mode))
                continue;
            const mode_t rw = status.st_uid == kUser ? 0600 : status.st_gid == kGroup ? 0060 : 0006;
            if ((status.st_mode & rw) != rw)
                return {first + i, device};
        }
    }
    return {0, {}};
}

// Swaps what name is, again and again until told to stop, as the folder's
// owner would while root works there: a rename puts each next thing in place.
class Swapper
{
public:
    using Make = std::function<bool(const QString &)>;
    Swapper(QString name, Make first, Make second)
        : m_thread(
              [this, name = std::move(name), first = std::move(first), second = std::move(second)] {
                  const QString spare = name + QStringLiteral(".next");
                  for (int i = 0; i < kSwaps && !m_stop; ++i) {
                      QDir(spare).removeRecursively();
                      QFile::remove(spare);
                      if ((i % 2 ? second : first)(spare))
                          ::rename(QFile::encodeName(spare).constData(),
                                   QFile::encodeName(name).constData());
                  }
              })
    {
    }
    ~Swapper()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// zorvexctl run by root in a settings folder that another user owns: what
// that user plants there (links, devices, folders swapped while root works)
// gives them nothing of root's, and changes nothing outside the folder.
class TestZorvexctlRoot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void attacksChangeNothingOutside_data();
    void attacksChangeNothingOutside();
    void ownFolderStillWorks_data();
    void ownFolderStillWorks();
    void othersMayWriteRefused_data();
    void othersMayWriteRefused();
    void reportNeverFollowsLinks_data();
    void reportNeverFollowsLinks();
    void doctorLooksAsOwner_data();
    void doctorLooksAsOwner();
    void tablePortAsOwner();
    void plantedLockFile_data();
    void plantedLockFile();

private:
    bool prepareOutside();
    bool plant(const QString &attack);
    std::unique_ptr<Swapper> swapper(const QString &attack);
    CtlResult runAttack(const QString &attack);
    void checkFolderHoldsNothingOfRoots();
    QJsonObject doctorCheck(const QStringList &arguments, const QString &id);

    std::unique_ptr<TempConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_outside; // root's own: must stay as it is
    std::unique_ptr<RootTerminal> m_terminal;
    std::unique_ptr<ControllerSim> m_sim;
};

void TestZorvexctlRoot::init()
{
    if (::geteuid() != 0)
        QSKIP("needs root");
    m_config = std::make_unique<TempConfig>();
    m_outside = std::make_unique<QTemporaryDir>();
    m_terminal = std::make_unique<RootTerminal>();
    QVERIFY(prepareOutside());
    m_sim = std::make_unique<ControllerSim>();
    QVERIFY(m_sim->startTcp());
    m_sim->setActiveInterface(ControllerSim::Interface::WiFi); // a save needs an answer
}

void TestZorvexctlRoot::cleanup()
{
    m_sim.reset();
    m_terminal.reset();
    m_outside.reset();
    m_config.reset();
}

// Root's things beside the user's folder: a root-only file, a set-user-id
// program, a folder only root may write with settings of its own, and a
// terminal only root may open.
bool TestZorvexctlRoot::prepareOutside()
{
    const QString dir = m_outside->path();
    const QString program = dir + "/program";
    return ::chmod(QFile::encodeName(dir).constData(), 0755) == 0 &&
           WriteAll(dir + "/secret", kSecret) &&
           ::chmod(QFile::encodeName(dir + "/secret").constData(), 0600) == 0 &&
           QFile::copy("/bin/true", program) &&
           ::chmod(QFile::encodeName(program).constData(), 04755) == 0 &&
           QDir().mkpath(dir + "/rootonly") &&
           WriteAll(dir + "/rootonly/Zorva.ini", "[Lab]\nComPort=3\n") && m_terminal->open();
}

void TestZorvexctlRoot::attacksChangeNothingOutside_data()
{
    QTest::addColumn<QString>("attack");
    QTest::addColumn<int>("exitCode"); // -1: a race, either way

    QTest::newRow("1 Zorva.ini links to a root-only file") << "secret" << 4;
    QTest::newRow("2 Zorva.ini links to a set-user-id program") << "setuid" << 4;
    QTest::newRow("3 Tarvelle swapped between two links") << "swapfolder" << -1;
    QTest::newRow("4 Zorvex links to a folder only root may write") << "rootfolder" << 4;
    QTest::newRow("5 ports/COM7 links to a root-only terminal") << "terminal" << 1;
    QTest::newRow("6 Zorva.ini swapped for a device") << "swapdevice" << -1;
}

void TestZorvexctlRoot::attacksChangeNothingOutside()
{
    QFETCH(QString, attack);
    QFETCH(int, exitCode);
    const QStringList before = Snapshot(m_outside->path()) << Snapshot(m_terminal->slave);

    const CtlResult result = runAttack(attack);
    if (exitCode >= 0)
        QVERIFY2(result.exitCode == exitCode,
                 qPrintable(QString::number(result.exitCode) + ' ' + result.out + result.err));

    if (attack == "terminal") // left out, and said so once
        QCOMPARE(result.err.count("ports/COM7\" left out"), 1);
    QCOMPARE(Snapshot(m_outside->path()) << Snapshot(m_terminal->slave), before);
    QCOMPARE(m_terminal->received(), QByteArray());
    QVERIFY(m_terminal->settingsKept());
    checkFolderHoldsNothingOfRoots();
}

// Plants the attack's links in the user's folder, all the user's own.
bool TestZorvexctlRoot::plant(const QString &attack)
{
    const QString base = m_config->path();
    const QString dir = base + "/Tarvelle/Zorvex";
    const QString outside = m_outside->path();
    const QString made = attack == "rootfolder"   ? base + "/Tarvelle"
                         : attack == "terminal"   ? dir + "/ports"
                         : attack == "swapfolder" ? base + "/own"
                                                  : dir;
    if (!QDir().mkpath(made) || QProcess::execute("chown", {"-hR", "65534:65534", base}) != 0)
        return false;
    if (attack == "secret")
        return Link(outside + "/secret", dir + "/Zorva.ini");
    if (attack == "setuid")
        return Link(outside + "/program", dir + "/Zorva.ini");
    if (attack == "rootfolder")
        return Link(outside + "/rootonly", dir);
    if (attack == "terminal")
        return Link(m_terminal->slave, dir + "/ports/COM7");
    return true;
}

// For a race, what the user swaps back and forth while root works.
std::unique_ptr<Swapper> TestZorvexctlRoot::swapper(const QString &attack)
{
    const QString base = m_config->path();
    const QString outside = m_outside->path();
    if (attack == "swapfolder")
        return std::make_unique<Swapper>(
            base + "/Tarvelle", [outside](const QString &at) { return Link(outside, at); },
            [base](const QString &at) { return Link(base + "/own", at); });
    if (attack != "swapdevice")
        return {};
    struct stat terminal = {};
    if (::stat(QFile::encodeName(m_terminal->slave).constData(), &terminal) != 0)
        return {};
    return std::make_unique<Swapper>(
        base + "/Tarvelle/Zorvex/Zorva.ini",
        [](const QString &at) {
            return WriteAll(at, "[Lab]\nComPort=5\n") && Chown(at, kUser, kGroup);
        },
        [device = terminal.st_rdev](const QString &at) {
            return ::mknod(QFile::encodeName(at).constData(), S_IFCHR | 0600, device) == 0;
        });
}

// Runs zorvexctl as root in the user's folder: once for a planted attack,
// several times while the swapper runs for a race.
CtlResult TestZorvexctlRoot::runAttack(const QString &attack)
{
    if (!plant(attack))
        return {};
    if (attack == "terminal")
        return RunCtl({"--network", "Lab", "test-com", "7"});
    const std::unique_ptr<Swapper> swapping = swapper(attack);
    CtlResult result;
    for (int run = 0; run < (swapping ? kRaceRuns : 1); ++run)
        result = RunCtl({"--network", "Lab", "test-wifi", "--host", "127.0.0.1", "--port",
                         QString::number(m_sim->tcpPort())});
    return result;
}

// What root leaves in the user's folder is the user's, holds none of root's
// secret, and lets nobody take root's rights.
void TestZorvexctlRoot::checkFolderHoldsNothingOfRoots()
{
    QDirIterator it(m_config->path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status = {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
        QVERIFY2((status.st_mode & (S_ISUID | S_ISGID)) == 0, qPrintable(path));
        if (S_ISREG(status.st_mode)) {
            QVERIFY2(status.st_uid == kUser, qPrintable(path));
            QVERIFY2(!ReadAll(path).contains(kSecret), qPrintable(path));
        }
    }
}

void TestZorvexctlRoot::ownFolderStillWorks_data()
{
    QTest::addColumn<uid_t>("owner");
    QTest::addColumn<QString>("sudoUser"); // SUDO_UID as sudo sets it, or none

    // sudo -E: root's environment points at the user's own folder.
    QTest::newRow("sudo -E in the user's own folder") << kUser << "65534";
    QTest::newRow("root in its own folder") << uid_t(0) << "";
}

// A save and a serial test through the ports folder work as they would for
// the folder's owner, and what is made belongs to that owner.
void TestZorvexctlRoot::ownFolderStillWorks()
{
    QFETCH(uid_t, owner);
    QFETCH(QString, sudoUser);
    const QString base = m_config->path();
    const QString dir = base + "/Tarvelle/Zorvex";
    QCOMPARE(::chown(QFile::encodeName(base).constData(), owner, owner), 0);
    if (!sudoUser.isEmpty())
        qputenv("SUDO_UID", sudoUser.toLatin1());
    const auto unset = qScopeGuard([] { qunsetenv("SUDO_UID"); });

    // The folders, made at start.
    QCOMPARE(RunCtl({"--network", "Lab", "status"}).exitCode, 0);
    // The ports folder is the user's own; the simulator's link in it is root's.
    QVERIFY(QDir().mkpath(dir + "/ports"));
    QVERIFY(Chown(dir + "/ports", owner, owner));
    QVERIFY(m_sim->startSerial(dir + "/ports", kCom));
    m_sim->setActiveInterface(ControllerSim::Interface::Serial);
    const CtlResult result = RunCtl({"--network", "Lab", "test-com", QString::number(kCom)});
    QVERIFY2(result.exitCode == 0, result.err.constData());
    const QByteArray saved = ReadAll(dir + "/Zorva.ini");
    QCOMPARE(IniDocument(saved).value("Lab", "ComPort").value_or(QString()), QStringLiteral("97"));

    for (const QString &made :
         QStringList{base + "/Tarvelle", dir, dir + "/Zorva.ini", dir + "/Zorva.ini.busy"}) {
        struct stat status = {};
        QCOMPARE(::lstat(QFile::encodeName(made).constData(), &status), 0);
        QVERIFY2(status.st_uid == owner && status.st_gid == owner, qPrintable(made));
        QVERIFY2((status.st_mode & 07000) == 0, qPrintable(made));
    }
}

void TestZorvexctlRoot::othersMayWriteRefused_data()
{
    QTest::addColumn<QString>("folder"); // under the configuration home, made others' to write
    QTest::addColumn<int>("mode");

    // Nobody's files named Tarvelle and Zorvex leave the home itself as the
    // settings folder, where root would work as in its own.
    QTest::newRow("configuration home everyone may write, sticky") << "" << 01777;
    QTest::newRow("Tarvelle everyone may write") << "Tarvelle" << 0777;
    QTest::newRow("Zorvex everyone may write, sticky") << "Tarvelle/Zorvex" << 01777;
    QTest::newRow("ports everyone may write") << "Tarvelle/Zorvex/ports" << 0777;
}

// From the configuration home down, a folder of root's that others may write
// is not root's own: refused in one line that names it, before anything in
// it is opened. (Sticky /tmp above the home is no reason: every row here
// lives there, as ownFolderStillWorks shows.)
void TestZorvexctlRoot::othersMayWriteRefused()
{
    QFETCH(QString, folder);
    QFETCH(int, mode);
    const QString base = m_config->path();
    const QString open = QDir::cleanPath(base + '/' + folder);
    const bool ports = folder.endsWith("ports");
    const QString settings = folder.isEmpty() ? base : base + "/Tarvelle/Zorvex";
    if (folder.isEmpty()) {
        for (const QString name : {"Tarvelle", "Zorvex", "Zorva.ini"})
            QVERIFY(WriteAll(base + '/' + name, "[Lab]\nComPort=5\n") &&
                    Chown(base + '/' + name, kUser, kGroup));
    } else {
        QVERIFY(QDir().mkpath(open) && QDir().mkpath(settings));
        QVERIFY(WriteAll(settings + "/Zorva.ini", "[Lab]\nComPort=5\n"));
    }
    QVERIFY(Chmod(open, mode_t(mode)));
    // What root must not touch: a lock file that is root's secret under
    // another name (planted by root here; the folder's mode lets others).
    if (!ports)
        QVERIFY(HardLink(m_outside->path() + "/secret", settings + "/Zorva.ini.busy"));
    const QStringList before = Snapshot(m_outside->path());

    CtlResult result;
    if (ports) {
        QVERIFY(m_sim->startSerial(open, kCom));
        m_sim->setActiveInterface(ControllerSim::Interface::Serial);
        result = RunCtl({"--network", "Lab", "test-com", QString::number(kCom)});
        QVERIFY2(result.exitCode != 0, result.err.constData());
    } else {
        result = RunCtl({"--network", "Lab", "test-wifi", "--host", "127.0.0.1", "--port",
                         QString::number(m_sim->tcpPort())});
        QVERIFY2(result.exitCode == 4,
                 qPrintable(QString::number(result.exitCode) + ' ' + result.out + result.err));
    }
    const QByteArray why =
        QByteArray("others may write in the folder ") + QFile::encodeName(open) + " (mode ";
    QVERIFY2(result.err.count(why) == 1, result.err.constData());
    QCOMPARE(result.err.count('\n'), 1);
    QCOMPARE(Snapshot(m_outside->path()), before);
    if (!ports)
        QCOMPARE(ReadAll(settings + "/Zorva.ini"), QByteArray("[Lab]\nComPort=5\n"));
}

void TestZorvexctlRoot::reportNeverFollowsLinks_data()
{
    QTest::addColumn<uid_t>("owner"); // of the report's folder
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("written");

    QTest::newRow("the user's folder") << kUser << 0755 << true;
    QTest::newRow("a shared sticky folder of root's") << uid_t(0) << 01777 << true;
    QTest::newRow("a folder of root's everyone may write") << uid_t(0) << 0777 << false;
}

// doctor --report as root, where the report's name is the folder owner's link
// to a root-only file: the link is replaced, never followed; in the user's
// folder the report is theirs; where anyone may write and nobody's rights
// are the folder's, refused.
void TestZorvexctlRoot::reportNeverFollowsLinks()
{
    QFETCH(uid_t, owner);
    QFETCH(int, mode);
    QFETCH(bool, written);
    const QString dir = m_config->path() + "/reports";
    const QString report = dir + "/report.txt";
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(Chown(dir, owner, owner) && Chmod(dir, mode_t(mode)));
    QVERIFY(Link(m_outside->path() + "/secret", report));
    const QStringList before = Snapshot(m_outside->path());

    const QByteArray bus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir) + "/no-bus");
    const auto restore = qScopeGuard([&bus] { qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus); });
    const CtlResult result = RunCtl({"--network", "Lab", "doctor", "--report", report});

    QCOMPARE(Snapshot(m_outside->path()), before);
    struct stat status = {};
    QCOMPARE(::lstat(QFile::encodeName(report).constData(), &status), 0);
    if (!written) {
        QVERIFY2(result.exitCode == 4, result.err.constData());
        const QByteArray why = "others may write in the folder " + QFile::encodeName(dir);
        QVERIFY2(result.err.contains(why), result.err.constData());
        QVERIFY(S_ISLNK(status.st_mode));
        return;
    }
    QVERIFY2(result.exitCode == 0 || result.exitCode == 1, result.err.constData());
    QVERIFY(S_ISREG(status.st_mode));
    QCOMPARE(status.st_uid, owner);
    QVERIFY(ReadAll(report).contains("Checks:\n"));
}

// One check of zorvexctl --json doctor, run as root.
QJsonObject TestZorvexctlRoot::doctorCheck(const QStringList &arguments, const QString &id)
{
    const QByteArray bus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS",
            "unix:path=" + QFile::encodeName(m_config->path()) + "/no-bus");
    const CtlResult result = RunCtl(QStringList{"--json"} + arguments + QStringList{"doctor"});
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus);
    for (const QJsonValue value : result.json().value("checks").toArray()) {
        if (value.toObject().value("id").toString() == id)
            return value.toObject();
    }
    return {};
}

void TestZorvexctlRoot::doctorLooksAsOwner_data()
{
    QTest::addColumn<QString>("attack");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("found"); // in the check's finding

    QTest::newRow("Zorva.ini links into a folder only root may enter")
        << "hidden"
        << "settings.file"
        << "cannot be looked at: Permission denied";
    QTest::newRow("Zorva.ini links to a root-only file")
        << "secret"
        << "settings.file"
        << "is not readable and writable for " + UserNameOf(kUser);
    QTest::newRow("Zorva.ini.busy is a root-only file under another name")
        << "hardlink"
        << "settings.busy"
        << "cannot be opened: Permission denied";
}

// The doctor, run as root on another user's folder, looks at it with that
// user's rights, as the settings work does: its report tells nothing of
// root's files that the user could not find out, and says why the program
// could not use them.
void TestZorvexctlRoot::doctorLooksAsOwner()
{
    QFETCH(QString, attack);
    QFETCH(QString, id);
    QFETCH(QString, found);
    const QString dir = m_config->path() + "/Tarvelle/Zorvex";
    const QString outside = m_outside->path();
    QVERIFY(plant("none"));
    if (attack == "hidden") {
        QVERIFY(Chmod(outside + "/rootonly", 0700));
        QVERIFY(Link(outside + "/rootonly/Zorva.ini", dir + "/Zorva.ini"));
    } else if (attack == "secret") {
        QVERIFY(Link(outside + "/secret", dir + "/Zorva.ini"));
    } else {
        QVERIFY(HardLink(outside + "/secret", dir + "/Zorva.ini.busy"));
    }
    const QStringList before = Snapshot(outside);

    const QJsonObject check = doctorCheck({"--network", "Lab"}, id);
    const QByteArray shown = QJsonDocument(check).toJson(QJsonDocument::Compact);
    QVERIFY2(!check.value("ok").toBool(true), shown.constData());
    QVERIFY2(check.value("found").toString().contains(found), shown.constData());
    QCOMPARE(Snapshot(outside), before);
}

// With no ports folder entry, a record's port of the machine's table is
// opened by root for another user's folder only if that user could open it:
// here they cannot, so it is left out with the reason, before any open. (The
// device guard records any open; without it a fault here would reach the
// machine's device, so the row runs only under the guard.)
void TestZorvexctlRoot::tablePortAsOwner()
{
    if (!qEnvironmentVariable("LD_PRELOAD").contains("deviceguard"))
        QSKIP("runs only under the device guard");
    const auto [number, device] = TableDeviceOnlyForOthers();
    if (number == 0)
        QSKIP("this machine has no table device that the folder's owner may not open");
    const QString dir = m_config->path() + "/Tarvelle/Zorvex";
    QVERIFY(plant("none"));
    QVERIFY(
        WriteAll(dir + "/Zorva.ini", QStringLiteral("[Lab]\nComPort=%1\n").arg(number).toLatin1()));
    QVERIFY(Chown(dir + "/Zorva.ini", kUser, kGroup));
    const QString opens = m_outside->path() + "/device-opens.log";
    const QByteArray hidden = qgetenv("ZORVEX_PORTS_FOLDER_ONLY");
    const QByteArray log = qgetenv("ZORVEX_DEVICE_OPENS");
    qunsetenv("ZORVEX_PORTS_FOLDER_ONLY");
    qputenv("ZORVEX_DEVICE_OPENS", QFile::encodeName(opens));
    const auto restore = qScopeGuard([&] {
        qputenv("ZORVEX_PORTS_FOLDER_ONLY", hidden);
        qputenv("ZORVEX_DEVICE_OPENS", log);
    });

    const CtlResult result = RunCtl({"--network", "Lab", "test-com"});

    const QByteArray why =
        QStringLiteral("serial port COM%1 (%2) left out: %3, whose settings folder this is, may "
                       "not open %2, and the program runs as root")
            .arg(number)
            .arg(device, UserNameOf(kUser))
            .toLocal8Bit();
    QVERIFY2(result.err.count(why) == 1, result.err.constData());
    QVERIFY2(!result.err.contains(" opened /dev/"), result.err.constData());
    QVERIFY2(!QFileInfo::exists(opens), ReadAll(opens).constData());
    QVERIFY(result.exitCode != 0);
}

void TestZorvexctlRoot::plantedLockFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("kind"); // as the line names it

    for (const char *command : {"test-com", "doctor"}) {
        QTest::addRow("%s, a named pipe", command) << command << "fifo"
                                                   << "a named pipe";
        QTest::addRow("%s, a link to root's secret", command) << command << "link"
                                                              << "a symbolic link";
    }
}

// Any user may plant a named pipe or a link in the shared lock folder under
// the name of a port's lock file. A serial program's open reads that lock file
// first, and would wait on a pipe for ever, Ctrl+C or not: zorvexctl looks at
// it without waiting or following it, says what it is, and ends.
void TestZorvexctlRoot::plantedLockFile()
{
    QFETCH(QString, command);
    QFETCH(QString, planted);
    QFETCH(QString, kind);
    const QString dir = m_config->path() + "/Tarvelle/Zorvex";
    QVERIFY(QDir().mkpath(dir + "/ports"));
    QCOMPARE(QProcess::execute("chown", {"-R", "65534:65534", m_config->path()}), 0);
    qputenv("SUDO_UID", "65534");
    const auto unset = qScopeGuard([] { qunsetenv("SUDO_UID"); });
    QVERIFY(m_sim->startSerial(dir + "/ports", kCom));
    m_sim->setActiveInterface(ControllerSim::Interface::Serial);
    const QString device =
        QFileInfo(dir + "/ports/COM" + QString::number(kCom)).canonicalFilePath();
    QVERIFY(device.startsWith("/dev/pts/"));

    // The name a serial program gives the device's lock, as nobody would plant it.
    const QString lock = "/var/lock/LCK.." + device.mid(5).replace('/', '_');
    const QByteArray lockName = QFile::encodeName(lock);
    const auto removeLock = qScopeGuard([lockName] { ::unlink(lockName.constData()); });
    ::unlink(lockName.constData());
    if (planted == "fifo")
        QCOMPARE(::mkfifo(lockName.constData(), 0666), 0);
    else
        QVERIFY(QFile::link(m_outside->path() + "/secret", lock));
    QVERIFY(Chown(lock, kUser, kGroup));

    const QStringList args =
        command == "doctor" ? QStringList{"--network", "Lab", "doctor"}
                            : QStringList{"--network", "Lab", "test-com", QString::number(kCom)};
    const CtlResult result = CtlProcess(args).finish(60000);
    QVERIFY2(!result.crashed && result.exitCode == 1,
             qPrintable(QString::number(result.exitCode) + ' ' + result.out + result.err));
    const QString why = QStringLiteral("%1 is %2, not a lock file").arg(lock, kind);
    QVERIFY2(result.out.contains(why.toUtf8()), result.out.constData());
    QCOMPARE(m_sim->count(ControllerSim::Link::Serial, "KWGv!"), 0); // never opened
    struct stat status = {};
    QCOMPARE(::lstat(lockName.constData(), &status), 0); // left as it was, for the user to see
    QCOMPARE(planted == "fifo" ? S_ISFIFO(status.st_mode) : S_ISLNK(status.st_mode), true);
    QCOMPARE(ReadAll(m_outside->path() + "/secret"), kSecret);
}

QTEST_GUILESS_MAIN(TestZorvexctlRoot)
#include "tst_zorvexctlroot.moc"
