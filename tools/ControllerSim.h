#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class PtyPort;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;
class QHostAddress;

// A simulated Zorvex controller, for tests and for trying the utility without one.
//
// It listens on a pseudo-terminal linked as <portsDir>/COM<N>, on TCP and on UDP at
// 127.0.0.1, and records every command it receives on any link, but answers only
// on its active link: serial when its interface is Serial; TCP or UDP, per its
// protocol, when the interface is WiFi. It answers from the event loop, so it can
// serve exchanges running in the same thread. The answers:
//   "KWGv!" -> "KWGv" + version + "!"
//   "KWX!"  -> switches the interface, then "KWX1!" (now WiFi) or "KWX0!" (now Serial)
//   "KWY!"  -> over WiFi only: switches the protocol, then "KWY1!" (now UDP) or "KWY0!"
//   "KWR!"  -> "KWR!"
//   "###" and anything else -> nothing
// On serial and TCP a command is "###" or the text up to "!" (blanks and line ends
// between commands are skipped); on UDP a command is one datagram. Each "###"
// write counts as one command.
//
// Several exchanges in a row are fine (the port closed and reopened, one TCP
// connection per exchange), and the object may be destroyed at any time: it then
// removes its COM<N> link.
class ControllerSim : public QObject
{
    Q_OBJECT
public:
    enum class Interface
    {
        Serial,
        WiFi
    };
    Q_ENUM(Interface)
    enum class Protocol
    {
        Tcp,
        Udp
    };
    Q_ENUM(Protocol)
    enum class Link
    {
        Serial,
        Tcp,
        Udp
    };
    Q_ENUM(Link)

    // Misbehaviour on purpose. Faults apply on the active link only, except
    // serialEcho, which is a property of the line.
    struct Faults
    {
        bool silent = false; // hears commands but never answers
        // "KWGv!" answered only from the k-th one heard on the active link (counted
        // since setFaults): 52 lets a probe's first exchange of 51 writes go unanswered.
        int answerFromProbe = 1;
        QByteArray staleBytes;              // sent in front of every answer
        bool splitReply = false;            // an answer's first two bytes go out at once, the rest
                                            // when the next command arrives on that link
        bool tcpAcceptSilent = false;       // TCP connections accepted, never answered
        bool streamWithoutEnd = false;      // answers with an endless stream without "!"
                                            // (UDP: a burst of large datagrams)
        bool udpReplyFromOtherPort = false; // UDP answers come from a second port
        bool serialEcho = false;            // the serial line echoes every byte (a loopback plug)
    };

    struct Received
    {
        Link link;
        QString command;
    };

    explicit ControllerSim(QObject *parent = nullptr);
    ~ControllerSim() override;

    // Creates the pseudo-terminal and links <portsDir>/COM<comNumber> to it. Fails
    // when that name already exists (a live link or a file).
    bool startSerial(const QString &portsDir, int comNumber);
    bool startTcp(quint16 port = 0); // 127.0.0.1; 0 picks a free port
    bool startUdp(quint16 port = 0); // 127.0.0.1; 0 picks a free port

    // The device vanishes: the pseudo-terminal is closed, its link now points nowhere.
    void closeSerial();
    // While held, the serial line's input waits unread (PtyPort::holdInput).
    void holdSerialInput(bool held);

    QString serialLinkPath() const;
    QString serialDevice() const;
    quint16 tcpPort() const;
    quint16 udpPort() const;

    void setActiveInterface(Interface interfaceKind);
    Interface activeInterface() const { return m_interface; }
    void setProtocol(Protocol protocol);
    Protocol protocol() const { return m_protocol; }
    Link activeLink() const;

    // Also resets the probe count, ends running streams and drops queued output.
    void setFaults(const Faults &faults);
    Faults faults() const { return m_faults; }
    void setVersion(const QByteArray &version) { m_version = version; }
    QByteArray version() const { return m_version; }

    QList<Received> received() const { return m_received; }
    // What was received, in order, as runs of one command on one link:
    // "Serial KWGv! x51".
    static QStringList runsOf(const QList<Received> &received);
    int count(Link link, const QString &command) const;
    void clearReceived() { m_received.clear(); }

Q_SIGNALS:
    void commandReceived(ControllerSim::Link link, const QString &command);

private:
    struct TcpClient
    {
        QByteArray input;
        QByteArray heldRest;
        bool streaming = false;
    };
    using Send = std::function<void(const QByteArray &)>;

    void serialBytes(const QByteArray &bytes);
    void tcpConnection();
    void tcpBytes(QTcpSocket *socket);
    void tcpStream(QTcpSocket *socket);
    void udpDatagrams();
    void sendDatagram(const QByteArray &bytes, const QHostAddress &to, quint16 port);

    // Records the command and answers it over send. Returns false when the
    // simulator was destroyed by a receiver of commandReceived.
    bool handle(Link link, const QByteArray &command, QByteArray &heldRest, const Send &send,
                const std::function<void()> &startStream);
    QByteArray answer(Link link, const QByteArray &command);

    PtyPort *m_pty = nullptr;
    QTcpServer *m_tcpServer = nullptr;
    QUdpSocket *m_udp = nullptr;
    QUdpSocket *m_udpOther = nullptr;
    QHash<QTcpSocket *, TcpClient> m_tcpClients;

    QByteArray m_serialInput;
    QByteArray m_serialHeldRest;
    QByteArray m_udpHeldRest;

    Interface m_interface = Interface::Serial;
    Protocol m_protocol = Protocol::Tcp;
    Faults m_faults;
    QByteArray m_version = "1.07";
    int m_probes = 0;
    QList<Received> m_received;
};
