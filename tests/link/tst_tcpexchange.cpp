#include "WiFiSimFixture.h"

#include "link/Commands.h"
#include "link/TcpExchange.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using Faults = ControllerSim::Faults;
Q_DECLARE_METATYPE(ControllerSim::Faults)

// What only the TCP exchange does: what goes on the wire, how the Port field is
// read, and a flood.
class TestTcpExchange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void wireFraming();
    void portField_data();
    void portField();
    void floodStaysWithinCap();

private:
    WiFiSimFixture<TcpExchange> m_wifi;
};

void TestTcpExchange::init()
{
    QVERIFY(m_wifi.start(ControllerSim::Protocol::Tcp));
}

void TestTcpExchange::cleanup()
{
    m_wifi.reset();
}

// On the wire: the command and CR LF; the reply runs to the first "!", and what
// follows goes with the connection, so the next exchange starts afresh.
void TestTcpExchange::wireFraming()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QList<QByteArray> lines;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        lines.append(QByteArray());
        const qsizetype index = lines.size() - 1;
        connect(socket, &QTcpSocket::readyRead, socket, [&lines, index, socket] {
            lines[index].append(socket->readAll());
            if (lines[index].endsWith("\r\n"))
                socket->write("KWX0!KWGv1.07!");
        });
    });

    TcpExchange tcp(QStringLiteral("127.0.0.1"), QString::number(server.serverPort()),
                    m_wifi.stop());
    QCOMPARE(tcp.TCPString(CmdSwitchInterface, SwitchRetries), QStringLiteral("KWX0"));
    QCOMPARE(tcp.TCPString(CmdSwitchInterface, SwitchRetries), QStringLiteral("KWX0"));
    QCOMPARE(lines, QList<QByteArray>({"KWX!\r\n", "KWX!\r\n"}));
}

void TestTcpExchange::portField_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("decimal") << "{dec}";
    QTest::newRow("leading blanks, trailing text") << "  {dec} (controller)";
    QTest::newRow("beyond 16 bits: low bits used") << "{big}";
    QTest::newRow("hexadecimal after $") << "${hex}";
    QTest::newRow("hexadecimal after 0x") << "0x{hex}";
}

void TestTcpExchange::portField()
{
    QFETCH(QString, format);
    const quint16 port = m_wifi.sim().tcpPort();
    const QString portText =
        QString(format)
            .replace(QLatin1String("{dec}"), QString::number(port))
            .replace(QLatin1String("{big}"), QString::number(port + 3 * 65536))
            .replace(QLatin1String("{hex}"), QString::number(port, 16).toUpper());
    TcpExchange tcp(QStringLiteral("127.0.0.1"), portText, m_wifi.stop());
    QCOMPARE(tcp.TCPString(CmdGetVersion, ProbeRetries), QStringLiteral("KWGv1.07"));
}

void TestTcpExchange::floodStaysWithinCap()
{
    Faults stream;
    stream.streamWithoutEnd = true;
    m_wifi.sim().setFaults(stream);
    TcpExchange tcp = m_wifi.exchange();
    // A reply that fills the buffer without an end mark is refused.
    QCOMPARE(tcp.TCPString(CmdGetVersion, 3), QString());
    QVERIFY(tcp.writeCount() >= 1 && tcp.writeCount() <= 4);
}

QTEST_GUILESS_MAIN(TestTcpExchange)
#include "tst_tcpexchange.moc"
