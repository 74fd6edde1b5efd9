#include "host/PortListChangesLinux.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// What the Linux watcher hears: each step below, done from outside, is one
// change to the folders the port list is read from, and each is told. Folders
// that are made later (udev's /dev/serial/by-id, a ports folder the user makes)
// are watched from then on; one removed and made again as well.
class TestPortListWatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachChangeIsTold_data();
    void eachChangeIsTold();
};

namespace {

constexpr int kNoticeMs = 10000;

// "mkdir X", "touch X", "link X", "rm X", "rmdir X", relative to the root.
bool Step(const QDir &root, const QString &step)
{
    const QString what = step.section(QLatin1Char(' '), 0, 0);
    const QString path = root.filePath(step.section(QLatin1Char(' '), 1));
    if (what == QLatin1String("mkdir"))
        return QDir().mkdir(path);
    if (what == QLatin1String("touch"))
        return QFile(path).open(QIODevice::WriteOnly);
    if (what == QLatin1String("link"))
        return QFile::link(QStringLiteral("/dev/null"), path);
    if (what == QLatin1String("rm"))
        return QFile::remove(path);
    if (what == QLatin1String("rmdir"))
        return QDir(path).removeRecursively();
    return false;
}

} // namespace

void TestPortListWatch::eachChangeIsTold_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("device node comes and goes")
        << QStringList{"touch dev/ttyUSB0", "rm dev/ttyUSB0"};
    QTest::newRow("udev's folders made after the start")
        << QStringList{"mkdir dev/serial", "mkdir dev/serial/by-id",
                       "link dev/serial/by-id/usb-Adapter-if00-port0",
                       "rm dev/serial/by-id/usb-Adapter-if00-port0"};
    QTest::newRow("ports folder entries")
        << QStringList{"mkdir settings/ports", "touch settings/ports/COM5",
                       "link settings/ports/COM7", "rm settings/ports/COM5"};
    QTest::newRow("ports folder removed and made again")
        << QStringList{"mkdir settings/ports", "rmdir settings/ports", "mkdir settings/ports",
                       "touch settings/ports/COM3"};
}

void TestPortListWatch::eachChangeIsTold()
{
    QFETCH(QStringList, steps);
    QTemporaryDir temp;
    const QDir root(temp.path());
    QVERIFY(root.mkpath(QStringLiteral("dev")) && root.mkpath(QStringLiteral("settings")));
    PortListChangesLinux changes(root.filePath(QStringLiteral("settings/ports")),
                                 {root.filePath(QStringLiteral("dev")),
                                  root.filePath(QStringLiteral("dev/serial")),
                                  root.filePath(QStringLiteral("dev/serial/by-id"))});
    QSignalSpy told(&changes, &PortListChanges::mayHaveChanged);
    for (const QString &step : steps) {
        const int before = told.count();
        QVERIFY2(Step(root, step), qPrintable(step));
        QTRY_VERIFY2_WITH_TIMEOUT(told.count() > before, qPrintable(step), kNoticeMs);
    }
    // Quiet folders, no word: nothing polls.
    const int total = told.count();
    QVERIFY(!told.wait(500));
    QCOMPARE(told.count(), total);
}

QTEST_GUILESS_MAIN(TestPortListWatch)
#include "tst_portlistwatch.moc"
