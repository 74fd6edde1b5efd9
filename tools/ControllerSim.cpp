/*
 * Plays a controller that listens on a serial link, TCP and UDP at once and answers on the one
 * link that is active. Bytes from the stream links are cut into commands and a datagram is taken
 * whole; each command then goes through handle(), which records it, announces it and sends what
 * answer() returns, bent by the current faults. The links share the active interface and protocol,
 * the faults and the probe counter. A receiver of commandReceived may destroy the object or change
 * its links, so callers check what is left before they go on.
 */
#include "tools/ControllerSim.h"

#include "tools/CommandStream.h"
#include "tools/PtyPort.h"

#include <QDir>
#include <QMetaEnum>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>

namespace {

// What an endless answer is made of: no "!" and no command letters.
const QByteArray StreamChunk = QByteArray("0123456789abcdef").repeated(1024);
// Limit for unsent bytes per client; starting from an empty buffer, four 16 KiB chunks reach it.
constexpr qint64 TcpStreamHighWater = 64 * 1024;
// UDP gives no sign that the peer keeps up, so the endless answer is a burst here: 8 x 60000 =
// 480000 bytes per command.
constexpr int UdpStreamDatagrams = 8;
constexpr int UdpStreamDatagramBytes = 60000;
constexpr int SplitAt = 2;

// Keeps what was just made to listen when it opened; deletes it otherwise.
template <typename... Endpoint> bool keptIfOpened(bool opened, Endpoint *&...made)
{
    // The pointers come in by reference, so the members themselves become null and the null checks
    // elsewhere hold after a failed start.
    if (!opened)
        ((delete made, made = nullptr), ...);
    return opened;
}

} // namespace

ControllerSim::ControllerSim(QObject *parent) : QObject(parent) {}

ControllerSim::~ControllerSim()
{
    // A receiver of commandReceived may destroy the simulator while a socket is
    // still inside its own signal: close everything now, delete it later.
    const auto retire = [this](QObject *object) {
        object->disconnect(this);
        // Without a parent the object is not deleted along with the simulator, but later from the
        // event loop.
        object->setParent(nullptr);
        object->deleteLater();
    };
    if (m_tcpServer) {
        m_tcpServer->close();
        retire(m_tcpServer);
    }
    for (QTcpSocket *socket : m_tcpClients.keys()) {
        // Disconnected before abort(), which can emit disconnected and would run the handler that
        // edits m_tcpClients. The loop itself walks a copy of the keys.
        socket->disconnect(this);
        socket->abort();
        retire(socket);
    }
    for (QUdpSocket *socket : {m_udp, m_udpOther}) {
        if (socket) {
            socket->close();
            retire(socket);
        }
    }
    delete m_pty; // removes the COM<N> link
}

bool ControllerSim::startSerial(const QString &portsDir, int comNumber)
{
    closeSerial();
    delete m_pty;
    m_pty = new PtyPort(this);
    connect(m_pty, &PtyPort::received, this, &ControllerSim::serialBytes);
    const QString link =
        QDir(portsDir).filePath(QStringLiteral("COM") + QString::number(comNumber));
    // A number of zero or less fails before any link is opened, and the new port is deleted again.
    return keptIfOpened(comNumber > 0 && m_pty->open(link), m_pty);
}

bool ControllerSim::startTcp(quint16 port)
{
    delete m_tcpServer;
    m_tcpServer = new QTcpServer(this);
    connect(m_tcpServer, &QTcpServer::newConnection, this, &ControllerSim::tcpConnection);
    // Port 0 lets the system choose a free port, which tcpPort() then reports.
    return keptIfOpened(m_tcpServer->listen(QHostAddress::LocalHost, port), m_tcpServer);
}

bool ControllerSim::startUdp(quint16 port)
{
    delete m_udp;
    delete m_udpOther;
    m_udp = new QUdpSocket(this);
    m_udpOther = new QUdpSocket(this);
    connect(m_udp, &QUdpSocket::readyRead, this, &ControllerSim::udpDatagrams);
    // The second socket takes any free port; it serves as the wrong sender for
    // udpReplyFromOtherPort. If either bind fails, both sockets go.
    const bool bound =
        m_udp->bind(QHostAddress::LocalHost, port) && m_udpOther->bind(QHostAddress::LocalHost, 0);
    return keptIfOpened(bound, m_udp, m_udpOther);
}

void ControllerSim::holdSerialInput(bool held)
{
    if (m_pty)
        m_pty->holdInput(held);
}

void ControllerSim::closeSerial()
{
    if (m_pty)
        m_pty->close();
    // Half a command or half a reply from before must not run into the traffic of the next
    // opening.
    m_serialInput.clear();
    m_serialHeldRest.clear();
}

QString ControllerSim::serialLinkPath() const
{
    return m_pty ? m_pty->linkPath() : QString();
}

QString ControllerSim::serialDevice() const
{
    return m_pty ? m_pty->devicePath() : QString();
}

quint16 ControllerSim::tcpPort() const
{
    return m_tcpServer ? m_tcpServer->serverPort() : 0;
}

quint16 ControllerSim::udpPort() const
{
    return m_udp ? m_udp->localPort() : 0;
}

void ControllerSim::setActiveInterface(Interface interfaceKind)
{
    m_interface = interfaceKind;
}

void ControllerSim::setProtocol(Protocol protocol)
{
    m_protocol = protocol;
}

ControllerSim::Link ControllerSim::activeLink() const
{
    // The protocol matters only while the interface is not serial.
    if (m_interface == Interface::Serial)
        return Link::Serial;
    return m_protocol == Protocol::Tcp ? Link::Tcp : Link::Udp;
}

void ControllerSim::setFaults(const Faults &faults)
{
    m_faults = faults;
    // answerFromProbe counts from this call on. Rests of split replies and running streams from
    // the previous faults end here too.
    m_probes = 0;
    m_serialHeldRest.clear();
    m_udpHeldRest.clear();
    if (m_pty) {
        m_pty->setStream({});
        m_pty->discardPending();
    }
    for (auto it = m_tcpClients.begin(); it != m_tcpClients.end(); ++it) {
        it->heldRest.clear();
        it->streaming = false;
    }
}

int ControllerSim::count(Link link, const QString &command) const
{
    return int(std::count_if(m_received.cbegin(), m_received.cend(), [&](const Received &r) {
        return r.link == link && r.command == command;
    }));
}

void ControllerSim::serialBytes(const QByteArray &bytes)
{
    // The echo goes out before the commands are read, so it precedes their replies, and it does
    // not depend on the active interface.
    if (m_faults.serialEcho && m_pty)
        m_pty->write(bytes);
    m_serialInput.append(bytes);
    for (const QByteArray &command : TakeCommands(m_serialInput)) {
        const bool alive = handle(
            Link::Serial, command, m_serialHeldRest,
            [this](const QByteArray &out) {
                if (m_pty)
                    m_pty->write(out);
            },
            [this] {
                if (m_pty)
                    m_pty->setStream(StreamChunk);
            });
        // alive comes first because no member may be read once the object is gone. If a receiver
        // closed the port, the remaining commands are dropped.
        if (!alive || !m_pty || !m_pty->isOpen())
            return;
    }
}

void ControllerSim::tcpConnection()
{
    while (QTcpSocket *socket = m_tcpServer->nextPendingConnection()) {
        // Taken over from the server, so that replacing the server in startTcp() does not delete
        // its clients.
        socket->setParent(this);
        m_tcpClients.insert(socket, TcpClient{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { tcpBytes(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { tcpStream(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_tcpClients.remove(socket);
            socket->disconnect(this);
            socket->deleteLater();
        });
        // Bytes that came in before readyRead was connected would otherwise wait until more
        // arrive.
        if (socket->bytesAvailable() > 0) {
            const QPointer<ControllerSim> self(this);
            tcpBytes(socket);
            if (!self)
                return;
        }
    }
}

void ControllerSim::tcpBytes(QTcpSocket *socket)
{
    auto client = m_tcpClients.find(socket);
    if (client == m_tcpClients.end())
        return;
    client->input.append(socket->readAll());
    const QList<QByteArray> commands = TakeCommands(client->input);
    for (const QByteArray &command : commands) {
        // A copy, because handle() holds a reference to it across the signal, during which the
        // table entry may vanish. It is written back after the new lookup.
        QByteArray heldRest = client->heldRest;
        const bool alive = handle(
            Link::Tcp, command, heldRest, [socket](const QByteArray &out) { socket->write(out); },
            [this, socket] {
                auto it = m_tcpClients.find(socket);
                if (it != m_tcpClients.end()) {
                    it->streaming = true;
                    tcpStream(socket);
                }
            });
        if (!alive)
            return;
        client = m_tcpClients.find(socket); // a receiver may have changed the table
        if (client == m_tcpClients.end())
            return;
        client->heldRest = heldRest;
    }
}

void ControllerSim::tcpStream(QTcpSocket *socket)
{
    const auto client = m_tcpClients.constFind(socket);
    if (client == m_tcpClients.cend() || !client->streaming)
        return;
    // Runs again on each bytesWritten, which keeps the stream going without filling memory.
    // Without the state check, a closed socket would take no bytes and the loop might never end.
    while (socket->state() == QAbstractSocket::ConnectedState &&
           socket->bytesToWrite() < TcpStreamHighWater)
        socket->write(StreamChunk);
}

void ControllerSim::udpDatagrams()
{
    const QPointer<ControllerSim> self(this);
    // self is tested before any member, since handle() may have ended the object's life; its
    // result is therefore not needed here.
    while (self && m_udp && m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram();
        const QHostAddress from = datagram.senderAddress();
        const quint16 fromPort = quint16(datagram.senderPort());
        // There is no splitting: "KWGv!KWX!" in one datagram is a single command that answer()
        // does not know.
        handle(
            Link::Udp, DatagramCommand(datagram.data()), m_udpHeldRest,
            [this, from, fromPort](const QByteArray &out) { sendDatagram(out, from, fromPort); },
            [this, from, fromPort] {
                const QByteArray piece(UdpStreamDatagramBytes, 'x');
                for (int i = 0; i < UdpStreamDatagrams; ++i)
                    sendDatagram(piece, from, fromPort);
            });
    }
}

void ControllerSim::sendDatagram(const QByteArray &bytes, const QHostAddress &to, quint16 port)
{
    QUdpSocket *from = m_faults.udpReplyFromOtherPort ? m_udpOther : m_udp;
    if (from)
        from->writeDatagram(bytes, to, port);
}

// Returns false only when a receiver destroyed the simulator; silence and unknown commands still
// return true. After false, the caller must not touch members or heldRest.
bool ControllerSim::handle(Link link, const QByteArray &command, QByteArray &heldRest,
                           const Send &send, const std::function<void()> &startStream)
{
    const QString text = QString::fromLatin1(command);
    // Recorded before the signal, so a receiver calling count() already finds this command, even
    // one from an inactive link.
    m_received.append({link, text});
    const QPointer<ControllerSim> self(this);
    Q_EMIT commandReceived(link, text);
    if (!self)
        return false;

    // The second half of a split reply waits for the next command on the link and goes out ahead
    // of its reply. This comes before the checks below, so silence or a switched link does not
    // hold it back.
    if (!heldRest.isEmpty()) {
        send(heldRest);
        heldRest.clear();
    }
    if (link != activeLink() || m_faults.silent || (link == Link::Tcp && m_faults.tcpAcceptSilent))
        return true;
    if (m_faults.streamWithoutEnd) {
        startStream();
        return true;
    }
    // The active link was checked before answer() may switch it, so the reply to a switch still
    // leaves on the old link: "KWX!" over active serial gets "KWX1!" over serial.
    const QByteArray reply = answer(link, command);
    if (reply.isEmpty())
        return true;
    const QByteArray out = m_faults.staleBytes + reply;
    // Stale bytes count towards the split: with two of them, the first piece holds no part of the
    // reply. Two bytes or fewer go out whole.
    if (m_faults.splitReply && out.size() > SplitAt) {
        send(out.left(SplitAt));
        heldRest = out.mid(SplitAt);
    } else {
        send(out);
    }
    return true;
}

QByteArray ControllerSim::answer(Link link, const QByteArray &command)
{
    if (command == "KWGv!") {
        ++m_probes;
        // With answerFromProbe at 3, two probes get nothing and the third and later ones are
        // answered. Probes that handle() stops earlier are not counted.
        return m_probes >= m_faults.answerFromProbe ? "KWGv" + m_version + '!' : QByteArray();
    }
    if (command == "KWX!") {
        // Toggles first and reports the new state, so a repeated command switches back.
        m_interface = m_interface == Interface::Serial ? Interface::WiFi : Interface::Serial;
        return m_interface == Interface::WiFi ? "KWX1!" : "KWX0!";
    }
    // Over serial this changes nothing and gets no answer.
    if (command == "KWY!" && link != Link::Serial) {
        m_protocol = m_protocol == Protocol::Tcp ? Protocol::Udp : Protocol::Tcp;
        return m_protocol == Protocol::Udp ? "KWY1!" : "KWY0!";
    }
    if (command == "KWR!")
        return "KWR!";
    // An empty result means no reply at all; "###" ends up here as well.
    return {};
}

// Folds neighbouring equal commands on the same link: "KWGv!" twice and "KWX!" once over serial
// give "Serial KWGv! x2" and "Serial KWX! x1". A command that returns later starts a new run.
QStringList ControllerSim::runsOf(const QList<Received> &received)
{
    const QMetaEnum links = QMetaEnum::fromType<Link>();
    QStringList runs;
    QString last;
    int count = 0;
    const auto flush = [&] {
        // The count is still zero at the first item and for an empty list, where there is no run
        // to write.
        if (count > 0)
            runs << last + QStringLiteral(" x") + QString::number(count);
    };
    for (const Received &r : received) {
        const QString item =
            QLatin1String(links.valueToKey(int(r.link))) + QLatin1Char(' ') + r.command;
        if (item != last) {
            flush();
            last = item;
            count = 0;
        }
        ++count;
    }
    // No change of item follows the last run, so it is written here.
    flush();
    return runs;
}
