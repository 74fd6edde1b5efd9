/*
 * Checks the text helpers of the link code without a simulator. One table tests whether a reply
 * contains the expected text, with the mark handling of each link, and a second test converts
 * between strings and wire bytes.
 */
#include "link/Commands.h"
#include "link/LinkText.h"

#include <QTest>

class TestLinkCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replyContains_data();
    void replyContains();
    void wireText();
};

void TestLinkCommands::replyContains_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("contains");

    QTest::newRow("probe reply with data") << "KWGv1.07!" << QString(ReplyVersion) << true;
    // The expected text may stand anywhere in the reply, so an older answer in front does not hide
    // it.
    QTest::newRow("stale reply in front") << "KWX1!KWGv1.07!" << QString(ReplyVersion) << true;
    QTest::newRow("case matters") << "kwgv1.07!" << QString(ReplyVersion) << false;
    QTest::newRow("empty reply") << "" << QString(ReplyVersion) << false;
    QTest::newRow("TCP switch to serial, mark removed")
        << "KWX0" << QString(ReplyTcpToSerial) << true;
    QTest::newRow("TCP KWX1 is no switch to serial")
        << "KWX1" << QString(ReplyTcpToSerial) << false;
    // Here the mark is part of the expected text, so a reply cut short before it does not match.
    QTest::newRow("UDP switch to serial keeps the mark")
        << "KWX0!" << QString(ReplyUdpToSerial) << true;
    QTest::newRow("UDP without the mark is refused")
        << "KWX0" << QString(ReplyUdpToSerial) << false;
    QTest::newRow("serial switch to Wi-Fi") << "KWX1!" << QString(ReplySerialToWiFi) << true;
    QTest::newRow("TCP protocol to UDP") << "KWY1" << QString(ReplyTcpToUdp) << true;
    QTest::newRow("UDP protocol to TCP") << "KWY0!" << QString(ReplyUdpToTcp) << true;
    QTest::newRow("reset") << "KWR!" << QString(ReplyReset) << true;
    // chopped(1) shortens the preamble from three marks to two, and these are found after the x.
    QTest::newRow("serial preamble stop text") << "x##" << QString(CmdPreamble).chopped(1) << true;
}

void TestLinkCommands::replyContains()
{
    QFETCH(QString, reply);
    QFETCH(QString, expected);
    QFETCH(bool, contains);
    QCOMPARE(ReplyContains(reply, expected), contains);
}

void TestLinkCommands::wireText()
{
    QCOMPARE(AsciiBytes(QStringLiteral("KWGv!")), QByteArray("KWGv!"));
    // The accented letter is two bytes in UTF-8 but one character in the string, so it becomes a
    // single question mark.
    QCOMPARE(AsciiBytes(QString::fromUtf8("K\u00e9!")), QByteArray("K?!"));
    QCOMPARE(AsciiText(QByteArray("KW\xff!")), QStringLiteral("KW?!"));
    QCOMPARE(SerialText(SerialBytes(QStringLiteral("###"))), QStringLiteral("###"));
    QCOMPARE(SerialText(QByteArray("\xe9")).size(), 1); // 8-bit: one byte, one character
}

QTEST_GUILESS_MAIN(TestLinkCommands)
#include "tst_linkcommands.moc"
