// The network name read through Native Wifi under Wine, from the stand-in
// wlanapi.dll that reports the network ZORVEX_TEST_WLAN_SSID chooses, or why
// there is none: the fault ZORVEX_TEST_WLAN_FAULT chooses.
#include <QProcess>
#include <QTest>

// Each row of networkName_data() is one run of the check program: networkName() turns the row into
// environment variables, starts the program under Wine and compares everything it prints with the
// text built from the row.
class TestWlanStandIn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void networkName_data();
    void networkName();
};

namespace {

// What the check program prints for a name: its UTF-16 code units in hexadecimal.
QString Printed(const QString &name)
{
    // Each unit takes four upper-case digits, so "ab" gives "ssid=0061 0062" and an empty name
    // gives "ssid=" alone. This keeps the expected line in ASCII whatever the name holds.
    QStringList units;
    for (const QChar c : name)
        units << QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("ssid=") + units.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

} // namespace

void TestWlanStandIn::networkName_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    // Compared as one piece of text after "missing=", so spacing and order count; with no failed
    // call it ends right after "call=".
    QTest::addColumn<QString>("missing"); // the reading's reason, error and call

    const QString none = QStringLiteral("none code=0 call=");
    // The variable is not set at all here, while the next row sets it to an empty text: the two
    // must give different reasons.
    QTest::newRow("no wireless interface") << false << ""
                                           << ""
                                           << ""
                                           << "no-adapter code=0 call=";
    QTest::newRow("not connected") << true << ""
                                   << ""
                                   << ""
                                   << "not-connected code=0 call=";
    QTest::newRow("connected") << true << "Tarvelle Lab"
                               << "Tarvelle Lab"
                               << "" << none;
    QTest::newRow("a byte read in the ANSI code page")
        << true << "Caf\\xE9 \\\\ 2" << QStringLiteral("Caf\u00E9 \\ 2") << "" << none;
    // The two UTF-8 bytes of U+00E9, C3 and A9, each become a character of their own, so four
    // characters are expected back as five.
    QTest::newRow("UTF-8 bytes read in the ANSI code page")
        << true << QStringLiteral("Caf\u00E9") << QStringLiteral("Caf\u00C3\u00A9") << "" << none;
    QTest::newRow("a zero byte ends the name") << true << "ab\\x00cd"
                                               << "ab"
                                               << "" << none;
    QTest::newRow("at most 32 bytes")
        << true << QString(40, QLatin1Char('w')) << QString(32, QLatin1Char('w')) << "" << none;

    // Why there is none, whatever the network.
    QTest::newRow("location access off") << true << "Dome AP"
                                         << ""
                                         << "location-off"
                                         << "location-off code=5 call=WlanQueryInterface";
    QTest::newRow("service stopped") << true << "Dome AP"
                                     << ""
                                     << "service-stopped"
                                     << "service-stopped code=1062 call=WlanOpenHandle";
    QTest::newRow("no adapter") << true << "Dome AP"
                                << ""
                                << "no-adapter"
                                << "no-adapter code=0 call=";
    QTest::newRow("radio off") << true << "Dome AP"
                               << ""
                               << "radio-off"
                               << "radio-off code=0 call=";
    // The number after "error:" comes back as the code, with the general reason "failed".
    QTest::newRow("another error") << true << "Dome AP"
                                   << ""
                                   << "error:31"
                                   << "failed code=31 call=WlanQueryInterface";
}

void TestWlanStandIn::networkName()
{
    QFETCH(bool, set);
    QFETCH(QString, variable);
    QFETCH(QString, name);
    QFETCH(QString, fault);
    QFETCH(QString, missing);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("wlanapi=n,b"));
    // Values inherited from the calling shell would otherwise reach the rows that leave the
    // variable unset.
    env.remove(QStringLiteral("ZORVEX_TEST_WLAN_SSID"));
    env.remove(QStringLiteral("ZORVEX_TEST_WLAN_FAULT_FILE"));
    env.insert(QStringLiteral("ZORVEX_TEST_WLAN_FAULT"), fault);
    if (set)
        env.insert(QStringLiteral("ZORVEX_TEST_WLAN_SSID"), variable);
    QProcess check;
    check.setProcessEnvironment(env);
    check.start(QStringLiteral(ZORVEX_WINE), {QStringLiteral(WLAN_CHECK)});
    // This also fails when Wine could not be started, not only after 60 seconds.
    QVERIFY(check.waitForFinished(60000));
    QCOMPARE(check.exitCode(), 0);
    // Carriage returns are dropped, as Windows programs may end lines with CR LF. For the name
    // "ab" the whole output must be "ssid=0061 0062", then "missing=none code=0 call=", each ended
    // by a newline.
    QCOMPARE(QString::fromLatin1(check.readAllStandardOutput()).remove(QLatin1Char('\r')),
             Printed(name) + QStringLiteral("missing=") + missing + QLatin1Char('\n'));
}

QTEST_GUILESS_MAIN(TestWlanStandIn)
#include "tst_wlanstandin.moc"
