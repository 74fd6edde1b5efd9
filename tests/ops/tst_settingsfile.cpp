#include "EndToEnd.h"

#include "FileBytes.h"
#include "app/RunApplication.h"
#include "host/IniFileStore.h"
#include "host/NetworkRecord.h"
#include "ui/AboutBox.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

// The settings file as the whole program uses it: the section each Wi-Fi
// network's settings go to, and a saved file that stays its owner's.
class TestSettingsFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }
    void networksKeepTheirOwnSections_data();
    void networksKeepTheirOwnSections();
    void savedFileKeepsOwnerAndMode_data();
    void savedFileKeepsOwnerAndMode();

private:
    NetworkManagerMock m_network;
};

namespace {

const QString kNoRecord = QStringLiteral("No record of previous configuration being saved.");

template <typename T> T *Window(const char *name)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String(name))
            return qobject_cast<T *>(window);
    }
    return nullptr;
}

// What the user saw of the network's name while the program ran.
struct Seen
{
    QStringList log;
    QString aboutCaption;
};

// Runs the program on a network it has no record of: once the start-up check
// has opened the settings dialog, the user double-clicks the about box's icon,
// presses Save and closes the main window.
Seen RunSavingOnce(EndToEnd &world)
{
    Seen seen;
    QTimer user;
    user.setInterval(20);
    // Should the dialog never open, the run still ends, and the checks fail.
    const QDeadlineTimer patience(30000);
    QObject::connect(&user, &QTimer::timeout, &user, [&seen, &user, &patience] {
        TMainForm *main = Window<TMainForm>("MainForm");
        TSettingsForm *settings = Window<TSettingsForm>("SettingsForm");
        TAboutBox *about = Window<TAboutBox>("AboutBox");
        if (main && patience.hasExpired()) {
            user.stop();
            seen.log = main->LogLines();
            main->close();
            return;
        }
        if (!main || !settings || !about || !settings->isVisible() ||
            !main->LogLines().contains(kNoRecord))
            return;
        user.stop();
        QTest::mouseDClick(about->zorvaicon, Qt::LeftButton);
        seen.aboutCaption = about->lblCopyright->text();
        settings->bSave->click();
        seen.log = main->LogLines();
        main->close();
    });
    user.start();
    world.windows.services.networkName = &world.name;
    RunApplication(world.windows.services);
    return seen;
}

} // namespace

void TestSettingsFile::networksKeepTheirOwnSections_data()
{
    // A network next to the section of a look-alike: the network whose name
    // the old readings of its bytes gave.
    QTest::addColumn<QByteArray>("ssid");
    QTest::addColumn<QString>("neighbour"); // the look-alike's section
    QTest::addColumn<QString>("section");   // where this network's settings go
    QTest::addColumn<QString>("shown");     // the name as the log shows it
    const QString utf8 = QStringLiteral("Escaped Wi-Fi name (UTF-8 hex) ");
    const QString raw = QStringLiteral("Escaped Wi-Fi name (bytes hex) ");
    QTest::newRow("Latin-1 été beside UTF-8 été")
        << QByteArray("\xE9t\xE9") << QStringLiteral("été") << QString(raw + "E974E9")
        << QStringLiteral("été");
    QTest::newRow("UTF-8 été beside Latin-1 été")
        << QByteArray("\xC3\xA9t\xC3\xA9") << QString(raw + "E974E9") << QStringLiteral("été")
        << QStringLiteral("été");
    QTest::newRow("A, zero, B beside A") << QByteArray("A\0B", 3) << QStringLiteral("A")
                                         << QString(utf8 + "410042") << QStringLiteral("A␀B");
    QTest::newRow("Latin-1 Café, padded, beside Café")
        << QByteArray("Caf\xE9\0\0", 6) << QStringLiteral("Café") << QString(raw + "436166E9")
        << QStringLiteral("Café");
}

void TestSettingsFile::networksKeepTheirOwnSections()
{
    QFETCH(QByteArray, ssid);
    QFETCH(QString, neighbour);
    QFETCH(QString, section);
    QFETCH(QString, shown);
    EndToEnd world(m_network);
    // Had the program taken the neighbour's section, it would probe COM97.
    // A file made here (LF line ends), so new names go in as UTF-8.
    const QString before =
        QLatin1Char('[') + neighbour + QStringLiteral("]\nComPort=97\nActive=Serial\nAutoscan=1\n");
    QVERIFY(world.prepare(ssid, before));
    const QString path = QDir(world.windows.configDir()).filePath(QStringLiteral("Zorva.ini"));

    const Seen seen = RunSavingOnce(world);

    QVERIFY2(seen.log.contains(QStringLiteral("Connected to ") + shown),
             qPrintable(seen.log.join('|')));
    QVERIFY(seen.log.contains(kNoRecord));
    QVERIFY(seen.log.contains(QStringLiteral("Zorvex connected to ") + shown));
    QCOMPARE(seen.aboutCaption, QStringLiteral("ZORVEX connected to ") + shown);
    QCOMPARE(world.receivedRuns(), QStringList()); // nothing probed

    // The neighbour's section as it was, this network's own after it.
    const QByteArray after = ReadAll(path);
    QVERIFY2(after.startsWith(QByteArray(before.toUtf8() + "\n[" + section.toUtf8() + "]\n")),
             after.constData());
    IniFileStore store(path);
    const NetworkRecord own = LoadNetworkRecord(store, world.name.GetNetworkSSID());
    QCOMPARE(own.active, aiNone);
    QCOMPARE(own.comPort, EndToEnd::SimCom); // the port box's first entry
    const NetworkRecord other = LoadNetworkRecord(store, SsidForSectionName(neighbour));
    QCOMPARE(other.active, aiSerial);
    QVERIFY(other.autoscan);
}

void TestSettingsFile::savedFileKeepsOwnerAndMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner"); // nobody's (65534), as after sudo; needs root
    QTest::newRow("0600") << 0600 << false;
    QTest::newRow("another user's 0640") << 0640 << true;
    QTest::newRow("another user's 0444") << 0444 << true;
}

void TestSettingsFile::savedFileKeepsOwnerAndMode()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    if (otherOwner && ::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    EndToEnd world(m_network);
    QVERIFY(world.prepare("Dome AP", QStringLiteral("[Work]\r\nPort=1\r\n")));
    const QString path = QDir(world.windows.configDir()).filePath(QStringLiteral("Zorva.ini"));
    const QByteArray name = QFile::encodeName(path);
    if (otherOwner)
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    struct stat old = {};
    QCOMPARE(::stat(name.constData(), &old), 0);

    const Seen seen = RunSavingOnce(world);

    QVERIFY(seen.log.contains(QStringLiteral("Zorvex connected to Dome AP")));
    QVERIFY(ReadAll(path).startsWith("[Work]\r\nPort=1\r\n\r\n[Dome AP]\r\n"));
    struct stat now = {};
    QCOMPARE(::stat(name.constData(), &now), 0);
    QCOMPARE(now.st_uid, old.st_uid);
    QCOMPARE(now.st_gid, old.st_gid);
    QCOMPARE(now.st_mode & 07777, mode_t(mode));
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
